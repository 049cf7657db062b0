#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/: small inputs that
each reach a different part of what a target reads (valid replies, frames, files and lines,
and a few near misses). The files are kept in the repository; run this again after changing a
target's input layout:  python3 fuzz/make_seeds.py"""

import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CORPUS = os.path.join(HERE, "corpus")


def frame(type_, fields=None, text=None):
    """A 272-byte frame: type in byte 3, byte values at offsets, byte strings at offsets."""
    f = bytearray(272)
    f[3] = type_
    for at, value in (fields or {}).items():
        if isinstance(value, (bytes, bytearray)):
            f[at:at + len(value)] = value
        else:
            f[at] = value
    if text:
        for at, value in text.items():
            f[at:at + len(value)] = value
    return bytes(f)


def gbk(s):
    return s.encode("gbk")


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


# --- The client's frames from the server (server-stream, proxy-handshake) ---------------------

def user_info(own_seat, seat, account, nick, coins=100000, ready=0):
    return frame(20, {6: own_seat, 16: gbk(nick), 48: b"m1", 64: 1, 72: gbk("上海"),
                      80: struct.pack("<Q", 500), 96: struct.pack("<Q", coins), 112: gbk("童生"),
                      168: account.encode(), 184: gbk("新手"), 208: ready, 226: seat})


LOGIN_REPLY = frame(18, {15: 1, 11: 15})
GAME_START = frame(1, {6: 1, 12: b"\x00\x00\x00\x64"})
TURN_OFFER = frame(6, {6: 1, 9: 0, 11: 0x1F, 12: 1, 15: 2})
TURN_FOLLOW = frame(6, {6: 2, 9: 4, 11: 0x1F, 12: 4, 14: 2, 15: 2})
TURN_COMPARE = frame(6, {6: 1, 9: 8, 12: 2, 16: 1, 20: b"\x01\x0e\x02\x0d\x04\x0c", 32: 2,
                         36: b"\x01\x02\x02\x03\x04\x05"})
RESULT = frame(9, {6: 1, 8: b"\x00\x00\x00\x64", 15: 1, 16: 1, 17: struct.pack("<Q", 1200), 25: 1,
                   26: struct.pack("<Q", 1164), 91: 3})
TABLE_END = frame(16, {6: 0x0E, 15: 1})
CHAT = frame(19, {6: 2, 9: 0, 11: 0}, {16: gbk("大家好")})
CHAT_PRIVATE = frame(19, {6: 2, 11: 1}, {16: b"hi"})
USER_QUIT = frame(21, {16: b"a1"})
TABLE_NOTICE = frame(22, {}, {16: gbk("服务器维护")})
READY_NOTICE = frame(23, {15: 1, 16: b"a1"})
RECONNECT_REPLY = frame(29, {15: 1})


def server_stream():
    t = "server-stream"
    whole = 135  # chunk byte: 1 + 135 = 136, two chunks per frame
    write(t, "seat-two-players", bytes([whole]) + user_info(1, 2, "a1", "N1") + user_info(1, 4, "a2", "N2", ready=1))
    write(t, "hand", bytes([whole]) + user_info(1, 2, "a1", "N1") + GAME_START + TURN_OFFER + TURN_FOLLOW
          + TURN_COMPARE + RESULT)
    write(t, "chat", bytes([whole]) + user_info(1, 2, "a1", "N1") + CHAT + CHAT_PRIVATE)
    write(t, "notices", bytes([whole]) + READY_NOTICE + TABLE_NOTICE + USER_QUIT)
    write(t, "table-end", bytes([whole]) + user_info(1, 2, "a1", "N1") + TABLE_END)
    write(t, "reconnect-reply", bytes([whole]) + RECONNECT_REPLY + LOGIN_REPLY)
    write(t, "bytewise-login-reply", bytes([0]) + LOGIN_REPLY)
    write(t, "odd-chunks", bytes([99]) + GAME_START + TURN_OFFER)


def proxy_handshake():
    t = "proxy-handshake"
    ok4 = bytes([5, 0, 0, 1, 127, 0, 0, 1, 0x04, 0x38])
    okname = bytes([5, 0, 0, 3, 9]) + b"localhost" + bytes([0x23, 0x28])
    ok6 = bytes([5, 0, 0, 4]) + bytes(15) + b"\x01" + bytes([0x23, 0x28])
    write(t, "no-auth", bytes([1, 0]) + bytes([5, 0]) + ok4 + LOGIN_REPLY)
    write(t, "auth", bytes([1, 1]) + bytes([5, 2]) + bytes([1, 0]) + ok4 + LOGIN_REPLY)
    write(t, "name-reply", bytes([1, 3]) + bytes([5, 0]) + okname + LOGIN_REPLY)
    write(t, "ipv6-reply-bytewise", bytes([0, 0]) + bytes([5, 0]) + ok6 + LOGIN_REPLY)
    write(t, "reply-and-frame-together", bytes([255, 0]) + bytes([5, 0]) + ok4 + LOGIN_REPLY)
    write(t, "refused", bytes([1, 0]) + bytes([5, 0xFF]))
    write(t, "auth-refused", bytes([1, 1]) + bytes([5, 2]) + bytes([1, 1]))
    write(t, "connect-refused", bytes([1, 0]) + bytes([5, 0]) + bytes([5, 5, 0, 1, 0, 0, 0, 0, 0, 0]))


# --- The reference server's inbound frames (server-frames) ------------------------------------

def login(name, key=b"k", tag=None):
    f = bytearray(frame(18, {16: name, 32: key}))
    if tag is not None:
        f[4] = 28
        f[261:263] = struct.pack("<H", tag)
    return bytes(f)


def ready(seat):
    return frame(16, {6: 1 << seat, 15: 1})


def action(seat, code, arg=0):
    return frame(7, {6: 1 << seat, 9: code, 15: arg})


def server_frames():
    t = "server-frames"

    def whole(conn, f):
        return bytes([conn | 1 << 2]) + f

    def wait(conn, quarters):
        return bytes([conn | 3 << 2, quarters])

    def drop(conn):
        return bytes([conn | 2 << 2])

    def pieces(conn, data, size):
        out = b""
        for at in range(0, len(data), size):
            part = data[at:at + size]
            out += bytes([conn, len(part) - 1]) + part
        return out

    bots3, bots2, bots1, secret = 2, 1, 0, 4
    write(t, "login-ready-play", bytes([bots3]) + whole(0, login(b"alice")) + whole(0, ready(0)) + wait(0, 80)
          + whole(0, action(0, 1)) + whole(0, action(0, 4, 2)) + wait(0, 200))
    write(t, "two-players-chat", bytes([bots2]) + whole(0, login(b"alice")) + whole(1, login(b"bob"))
          + whole(0, frame(19, {6: 1, 11: 0}, {16: b"hello"})) + whole(1, frame(19, {6: 2, 11: 1}, {16: b"psst"}))
          + whole(0, ready(0)) + whole(1, ready(1)) + wait(0, 120))
    write(t, "drop-during-hand", bytes([bots3]) + whole(0, login(b"carol")) + whole(0, ready(0)) + wait(0, 80)
          + drop(0) + wait(0, 40) + whole(0, login(b"carol", tag=1)))
    write(t, "login-in-pieces", bytes([bots1]) + pieces(0, login(b"dave"), 50) + pieces(0, ready(0), 7))
    write(t, "leave", bytes([bots3]) + whole(0, login(b"erin")) + whole(0, frame(16, {6: 1, 15: 0})))
    write(t, "garbage-and-second-login", bytes([bots3]) + whole(0, frame(7, {9: 1})) + whole(0, login(b"fay"))
          + whole(0, login(b"fay")) + whole(0, frame(200, {5: 9})) + whole(0, frame(24)))
    write(t, "same-name-twice", bytes([bots2]) + whole(0, login(b"gus")) + whole(1, login(b"gus")))
    write(t, "secret-refusal", bytes([secret | bots3]) + whole(0, login(b"hal", b"0" * 64)))


# --- The relay protocol (relay-stream: the client's reader; relay-server: the relay) ----------

def message(type_, payload=b""):
    body = bytes([type_]) + payload
    return struct.pack(">I", len(body)) + body


def relay_login(account, key=b""):
    return message(1, bytes([len(account)]) + account + key)


def small_bmp():
    width, height = 4, 2
    row = (b"\x00\x00\xff" * width + b"\x00" * 3)[: (width * 3 + 3) & ~3]
    pixels = row * height
    header = b"BM" + struct.pack("<IHHI", 14 + 40 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def relay_stream():
    t = "relay-stream"
    bmp = small_bmp()
    write(t, "states", bytes([63]) + message(101, b"\x02") + message(102, b"\x01\x00\x0f")
          + message(102, b"\x02\x00\x0c"))
    write(t, "frame", bytes([63]) + message(103, b"\x01\x02" + bmp))
    write(t, "format-and-mode", bytes([0]) + message(103, b"\x01\x00" + b"7") + message(103, b"\x02\x01" + b"1"))
    write(t, "bare-frame", bmp)
    write(t, "refused", bytes([5]) + message(101, b"\x03"))


def relay_server():
    t = "relay-server"

    def out(peer, data):
        if len(data) <= 256:
            return bytes([peer, len(data) - 1]) + data
        return bytes([peer | 1 << 2]) + struct.pack(">H", len(data) - 1) + data

    def catch_up():
        return bytes([3 << 2])

    def drop(peer):
        return bytes([peer | 2 << 2])

    bmp = small_bmp()
    pair = (out(0, relay_login(b"alice", b"k")) + out(1, relay_login(b"bob", b"k"))
            + out(0, message(3, b"\x01bob")) + out(1, message(3, b"\x01alice")) + catch_up())
    write(t, "pair-and-send", bytes([0]) + pair + out(0, message(5, b"\x01\x00" + b"7"))
          + out(0, message(5, b"\x01\x02" + bmp)) + catch_up())
    write(t, "many-frames", bytes([0]) + pair + b"".join(out(0, message(5, b"\x01\x02" + bytes([i]) * 300))
                                                         for i in range(6)) + catch_up())
    write(t, "close-and-logout", bytes([0]) + pair + out(1, message(4, b"\x01")) + out(0, message(2)) + catch_up())
    write(t, "second-login-takes-over", bytes([0]) + pair + out(2, relay_login(b"alice")) + catch_up()
          + out(1, message(5, b"\x01\x02xyz")))
    write(t, "drop-peer", bytes([0]) + pair + drop(1) + out(0, message(5, b"\x01\x02abc")))
    write(t, "bad-length", bytes([0]) + out(0, b"\x00\x00\x00\x00\x01"))
    write(t, "refused-key", bytes([1]) + out(0, relay_login(b"alice", b"0" * 64)))


# --- Files and the command line ----------------------------------------------------------------

def ini_file():
    t = "ini-file"
    shutil.copy(os.path.join(ROOT, "assets", "chat.ini"), os.path.join(CORPUS, t, "chat.ini"))
    record = ["[juNum:1]"]
    lines = [["张三 赢 +1200", "第1局"], ["alice -400"], [], [], ["+1200"], ["-400"], [], []]
    for i, ls in enumerate(lines):
        record.append("count( %d )=%d" % (i, len(ls)))
        for j, line in enumerate(ls):
            record.append("count( %d )( %d )=%s" % (i, j, line))
    write(t, "info.mv", gbk("\r\n".join(record + ["[juNum:2]", "count( 0 )=0", ""])))
    write(t, "hand-written", gbk("; a comment\r\nbefore=section\r\n[ Phrase1 ]\r\n NUM = 2 \r\n1=\"quoted\"\r\n"
                                 "2=  spaced  \r\n[phrase1]\r\n3=second section\r\n\r\n[Phrase2]\r\nnum=1\r\n1=a=b\n"))
    write(t, "gbk-trail-brackets", b"[\x81]]\r\nnum=1\r\n[Phrase1]\r\nnum=1\r\n1=\x81[\x81]\r\n")
    write(t, "count-too-large", gbk("[juNum:1]\r\ncount( 0 )=1001\r\ncount( 1 )=-3\r\ncount( 2 )=2.5\r\n"))


def protocol_messages():
    t = "protocol-messages"
    frames = {"login-reply": LOGIN_REPLY, "game-start": GAME_START, "turn-offer": TURN_OFFER,
              "turn-follow": TURN_FOLLOW, "turn-compare": TURN_COMPARE, "result": RESULT,
              "table-end": TABLE_END, "chat": CHAT, "user-quit": USER_QUIT, "table-notice": TABLE_NOTICE,
              "ready-notice": READY_NOTICE, "reconnect-reply": RECONNECT_REPLY,
              "user-info": user_info(1, 2, "a1", "N1"), "login": login(b"alice", b"k3y", tag=0x1234),
              "ready": ready(1), "action": action(1, 4, 20)}
    for name, data in frames.items():
        write(t, name, data)


def command_line():
    t = "command-line"
    write(t, "direct", "alice$s3cret$127.0.0.1$20000$上海$0$$0$$$0$Morvel山庄$$".encode())
    write(t, "proxy", "bob$k$127.0.0.7$8888$北京$5$127.0.0.1$1080$pu$pw$1$My Lobby$Table 3$".encode())
    write(t, "latin1", "ren\xe9$k$host$9000$Z\xfcrich$0$$0$$$0$Lobby$$".encode("latin-1"))
    write(t, "numbers", b"  u$k$h$ 8888.5 $l$5.0$p$1e3$$$1.0abc$t$c$  ")
    write(t, "twelve-fields", "alice$k$127.0.0.1$9000$x$0$$0$$$0$Morvel山庄$".encode())
    write(t, "out-of-range", b"u$k$h$40000$l$0$$-32769$$$0$t$$")


def main():
    if os.path.isdir(CORPUS):
        shutil.rmtree(CORPUS)
    os.makedirs(os.path.join(CORPUS, "ini-file"))
    for make in (server_stream, proxy_handshake, server_frames, relay_stream, relay_server, ini_file, command_line,
                 protocol_messages):
        make()


if __name__ == "__main__":
    main()
