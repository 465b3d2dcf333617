-- The Contacts page's statement, for the bare sqlite3 client: the yardstick of
-- bench_herdpages contacts run as a whole process.
--   farm-bench --vs "sh -c 'sqlite3 DIR/Bench.cav < bench/contacts_floor.sql > /dev/null'" \
--       -- build/bench/bench/bench_herdpages contacts DIR
SELECT ID, name, address, city, state, country, postcode, phone, email, category, notes FROM contacts ORDER BY ID;
