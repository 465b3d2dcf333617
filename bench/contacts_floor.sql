-- The Contacts page's statement, for the bare sqlite3 client: the yardstick of
-- bench_herdpages contacts run as a whole process.
--   sqlite3 DIR/Bench.cav < bench/contacts_floor.sql > /dev/null    (timed as a whole process beside
--   build/bench/bench/bench_herdpages contacts DIR, several runs each, in turn)
SELECT ID, name, address, city, state, country, postcode, phone, email, category, notes FROM contacts ORDER BY ID;
