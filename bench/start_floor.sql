-- The statements a start runs on a herd's data file (the current-stock list and the calendar's four
-- readings), for the bare sqlite3 client: the yardstick for bench_gui start.
--   sqlite3 DIR/Documents/Brevalon/Herd.cav < bench/start_floor.sql > /dev/null    (timed as a whole process beside
--   build/bench/bench/bench_gui start DIR, several runs each, in turn)
PRAGMA mmap_size = 268435456;
SELECT name FROM tree WHERE deceased <> -1 AND sold <> -1 AND owner = -1 ORDER BY name, id;
SELECT b.Due, b.Mated, b.Born, b.numBoars, b.NumSows, b.numUndefined, b.Sow, t.prefix, t.suffix, t.sold, t.deceased
  FROM Breeding b LEFT JOIN tree t ON t.id = (SELECT d.id FROM tree d WHERE d.name = b.Sow ORDER BY d.id LIMIT 1)
  WHERE b.Due >= date('now', '-61 days') AND b.Unsuccessful <> 1;
SELECT duedate, name, vaccination FROM vaccinations WHERE DueDate >= date('now', '-31 days') AND done = 'n';
SELECT duedate, reminder FROM reminders WHERE DueDate >= date('now', '-31 days') AND done = 'n';
SELECT dob, name FROM tree WHERE DOB >= date('now', '-31 days') AND deceased <> -1 AND sold <> -1 AND owner = -1;
