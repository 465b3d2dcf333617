# The floor of the CSV conversion: python's csv module reads the file and its sqlite3 module writes
# the same rows (dates of birth turned into ISO dates) into a new file's tree table, in one transaction.
#   python3 bench/csvimport_floor.py herd.csv
import csv, os, sqlite3, sys, tempfile

COLUMNS = ["name", "colour", "breed", "sex", "dob", "ps", "pd", "tag", "prefix", "suffix", "health", "cage",
           "callname", "notes"] + ["customfield%d" % n for n in range(1, 13)]
HEADINGS = {"name": "name", "sex": "sex", "dob": "dob", "sire": "ps", "dam": "pd", "colour": "colour",
            "breed": "breed", "tag": "tag", "notes": "notes"}
SEX = {"m": "male", "f": "female"}

def iso(text):
    try:
        d, m, y = text.split("/")
        return "%04d-%02d-%02d" % (int(y), int(m), int(d))
    except ValueError:
        return None

with tempfile.TemporaryDirectory() as folder:
    db = sqlite3.connect(os.path.join(folder, "floor.cav"))
    db.execute("CREATE TABLE tree (id INTEGER PRIMARY KEY AUTOINCREMENT, "
               + ", ".join(c + " TEXT COLLATE NOCASE" for c in COLUMNS)
               + ", deceased INTEGER, sold INTEGER, breeder INTEGER, owner INTEGER)")
    with open(sys.argv[1], newline="", encoding="utf-8") as f:
        rows = csv.reader(f)
        header = [HEADINGS.get(h.lower()) for h in next(rows)]
        where = {c: header.index(c) if c in header else None for c in COLUMNS}
        values = []
        for row in rows:
            v = [row[where[c]] if where[c] is not None and where[c] < len(row) else "" for c in COLUMNS]
            v[3] = SEX.get(v[3].lower(), "undefined")
            v[4] = iso(v[4])
            values.append(v)
    with db:
        db.executemany("INSERT INTO tree (" + ",".join(COLUMNS) + ",deceased,sold,breeder,owner) VALUES ("
                       + ",".join("?" * len(COLUMNS)) + ",0,0,0,0)", values)
    db.close()
