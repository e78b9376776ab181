#!/usr/bin/python3
"""What a workstation sees of a shared table's size and time of change.

Run on two mounts of one share (the office-share tool sets WS1 and WS2):
  office-share run -- python3 tests/engine/xbase/share_time_probe.py
  CIFS_OPTS=cache=none office-share run -- python3 tests/engine/xbase/share_time_probe.py

A holder keeps the table open through WS1, as a workstation of ours does, and
prints what lseek(SEEK_END), fstat and stat report there, several times over a few
seconds, after: writes of ours through the held handle (under a lock, as the engine
writes), writes of ours through a handle held through WS2, python3-dbf's changes
through WS2 (with and without a handle of ours held there) and through WS1, a
workstation of ours that opens, writes and closes, and python3-dbf after a time of
change set explicitly by a holder. Times are the server's, seconds mod 1000.

Then the same as the engine writes a table on a share: two workstations of ours hold
the table through WS1 and WS2 by descriptors that never write (opened with O_DSYNC,
flags no other program uses, so that no other open on the PC shares their handle at
the server) and a lock channel, and write each change through a descriptor opened for
it (O_WRONLY | O_DIRECT) and closed after it, under the lock, taking the stamp (size
and time of change) right after. Each line says whether what a workstation sees later
is still the stamp of the last write of ours ("same") or shows a change ("CHANGED"):
writes of ours must stay "same", python3-dbf's through either mount must show.
"""
import fcntl
import os
import subprocess
import sys
import time

try:
    import dbf
except ImportError:
    print("python3-dbf is missing")
    sys.exit(77)

INTEROP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "interop.py")
ws1, ws2 = os.environ["WS1"], os.environ["WS2"]
folder = "time-probe-%d" % time.time_ns()
os.mkdir(os.path.join(ws1, folder))
one, two = os.path.join(ws1, folder, "T.DBF"), os.path.join(ws2, folder, "T.DBF")
start = time.time()


def seconds(ns):
    return "%d.%06d" % ((ns // 10**9) % 1000, (ns % 10**9) // 1000)


def watch(what, fd, at=(0, 1, 2.5, 3.5)):
    begin = time.time()
    for t in at:
        wait = begin + t - time.time()
        if wait > 0:
            time.sleep(wait)
        end = os.lseek(fd, 0, os.SEEK_END)
        st, by_name = os.fstat(fd), os.stat(one)
        print("%6.2f %-38s +%-4s lseek=%d fstat=%s ctime=%s stat=%s" % (
            time.time() - start, what, t, end, seconds(st.st_mtime_ns), seconds(st.st_ctime_ns),
            seconds(by_name.st_mtime_ns)), flush=True)


def write_ours(fd, at, byte):
    fcntl.lockf(fd, fcntl.LOCK_EX, 1, 0x7FFFFFFE)
    os.pwrite(fd, byte * 4, at)
    fcntl.lockf(fd, fcntl.LOCK_UN, 1, 0x7FFFFFFE)


def set_time(fd):
    now = time.time_ns()
    now -= now % 1000
    os.utime(fd, ns=(now, now))


def other_program(path, recno):
    r = subprocess.run(["/usr/bin/python3", INTEROP, "set", path, str(recno), "CODE", "x%d" % recno],
                       capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("python3-dbf failed: " + r.stdout + r.stderr)


print([line.split()[3] for line in open("/proc/mounts") if " cifs " in line])
table = dbf.Table(one, "CODE C(10); NAME C(20)", codepage="cp949")
table.open(dbf.READ_WRITE)
for i in range(50):
    table.append(("c%d" % i, "n"))
table.close()
time.sleep(3)

holder = os.open(one, os.O_RDWR)
watch("opened through WS1", holder, (0,))
write_ours(holder, 600, b"A")
watch("our 1st write, held WS1 handle", holder, (0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 5))
write_ours(holder, 700, b"B")
watch("our 2nd write, held WS1 handle", holder)
held2 = os.open(two, os.O_RDWR)
other_program(two, 10)
watch("python3-dbf WS2 (ours held there)", holder)
write_ours(held2, 800, b"C")
watch("our 1st write, held WS2 handle", holder)
other_program(two, 11)
watch("python3-dbf WS2 (ours wrote there)", holder)
os.close(held2)
watch("held WS2 handle closed", holder)
other_program(two, 12)
watch("python3-dbf WS2 (nothing of ours)", holder)
other_program(one, 14)
watch("python3-dbf WS1 (the holder's mount)", holder)
short = os.open(two, os.O_RDWR)
write_ours(short, 900, b"D")
os.close(short)
watch("ours WS2 open, write, close", holder)
os.close(holder)

holder = os.open(one, os.O_RDWR)
write_ours(holder, 600, b"Z")
set_time(holder)
watch("our write + time set, held WS1", holder, (0, 1))
other_program(two, 15)
watch("python3-dbf WS2 after a time set", holder)
os.close(holder)
time.sleep(1.5)
last = os.open(two, os.O_RDONLY)
watch("every handle closed, seen WS2", last, (0,))
os.close(last)


# The engine's way.
class Workstation:
    def __init__(self, path):
        self.path = path
        self.held = os.open(path, os.O_RDWR | os.O_DSYNC)
        self.channel = os.open(path, os.O_RDWR | os.O_NONBLOCK)
        fcntl.lockf(self.channel, fcntl.LOCK_SH, 1, 0x7FFFFFF0)  # the open lock
        self.stamp = None

    def look(self):
        return os.lseek(self.held, 0, os.SEEK_END), os.fstat(self.held).st_mtime_ns

    def write(self, at, byte, times=1):
        fcntl.lockf(self.channel, fcntl.LOCK_EX, 1, 0x7FFFFFFE)
        for i in range(times):
            through = os.open(self.path, os.O_WRONLY | os.O_DIRECT)
            os.pwrite(through, byte * 4, at + 8 * i)
            os.close(through)
        self.stamp = self.look()
        fcntl.lockf(self.channel, fcntl.LOCK_UN, 1, 0x7FFFFFFE)

    def close(self):
        os.close(self.held)
        os.close(self.channel)


def follow(what, ws, stamp, at=(0, 1, 2.5, 3.5)):
    begin = time.time()
    for t in at:
        wait = begin + t - time.time()
        if wait > 0:
            time.sleep(wait)
        seen = ws.look()
        print("%6.2f %-38s +%-4s size=%d time=%s %s" % (
            time.time() - start, what, t, seen[0], seconds(seen[1]), "same" if seen == stamp else "CHANGED"), flush=True)


time.sleep(2)
a, b = Workstation(one), Workstation(two)
a.write(600, b"a")
follow("ours WS1 wrote, seen WS1", a, a.stamp)
b.write(640, b"b")
follow("ours WS2 wrote, seen WS1", a, b.stamp)
a.write(600, b"c", 30)
follow("ours WS1 wrote 30 times, seen WS1", a, a.stamp)
follow("ours WS1 wrote 30 times, seen WS2", b, a.stamp, (0,))
other_program(two, 20)
follow("python3-dbf WS2, seen WS1", a, a.stamp)
a.write(600, b"d")
other_program(one, 21)
follow("python3-dbf WS1 (a holder's mount)", a, a.stamp)
follow("python3-dbf WS1, seen WS2", b, a.stamp, (0,))
b.write(700, b"e")
a.write(720, b"f", 3)
b.write(740, b"g")
follow("ours WS2, WS1, WS2 wrote, seen WS1", a, b.stamp)
follow("ours WS2, WS1, WS2 wrote, seen WS2", b, b.stamp, (0,))
a.close()
b.close()
