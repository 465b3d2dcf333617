-- The Finance page's statements ("All Animals": the rows, and each name's prefix and suffix), for
-- the bare sqlite3 client: the yardstick of bench_herdpages finance run as a whole process.
--   sqlite3 DIR/Bench.cav < bench/finance_floor.sql > /dev/null    (timed as a whole process beside
--   build/bench/bench/bench_herdpages finance DIR, several runs each, in turn)
SELECT id, name, expense_date, details, amount, income, category FROM expenditure ORDER BY expense_date, id;
SELECT DISTINCT e.name, t.prefix, t.suffix FROM expenditure e
  LEFT JOIN tree t ON t.id = (SELECT d.id FROM tree d WHERE d.name = e.name ORDER BY d.id LIMIT 1);
