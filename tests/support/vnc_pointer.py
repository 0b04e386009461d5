"""vnc_pointer.py SOCKET X,Y,BUTTONS...: moves wayvnc's virtual pointer as a VNC client would, through
its unix socket: to each point in turn, in pixels of the output wayvnc shows (the first), with the
buttons of the mask BUTTONS held (1 the left one). Unlike sway's own cursor commands, which move
the pointer without motion events, these reach a window as a mouse's would, also off it while a
button is held. Returns once wayvnc has sent a picture taken after them: sway has then handled
them all.
"""
import socket
import struct
import sys


def receive(connection, size):
    data = b""
    while len(data) < size:
        chunk = connection.recv(size - len(data))
        if not chunk:
            sys.exit("wayvnc closed the connection")
        data += chunk
    return data


def main():
    connection = socket.socket(socket.AF_UNIX)
    connection.connect(sys.argv[1])
    receive(connection, 12)  # the server's protocol version
    connection.sendall(b"RFB 003.008\n")
    kinds = receive(connection, receive(connection, 1)[0])
    if 1 not in kinds:
        sys.exit("wayvnc asks for authentication")
    connection.sendall(bytes([1]))
    if struct.unpack(">I", receive(connection, 4))[0] != 0:
        sys.exit("wayvnc refused the connection")
    connection.sendall(bytes([1]))  # share the desktop
    pixel_bytes = receive(connection, 20)[4] // 8  # size, then the pixel format
    receive(connection, struct.unpack(">I", receive(connection, 4))[0])  # the desktop's name
    connection.sendall(struct.pack(">BxHi", 2, 1, 0))  # raw pixels only, so that a picture's size is known
    for point in sys.argv[2:]:
        x, y, buttons = (int(v) for v in point.split(","))
        connection.sendall(struct.pack(">BBHH", 5, buttons, x, y))
    connection.sendall(struct.pack(">BBHHHH", 3, 0, 0, 0, 1, 1))
    while True:
        kind = receive(connection, 1)[0]
        if kind == 0:  # a picture: its rectangles' pixels follow
            for _ in range(struct.unpack(">xH", receive(connection, 3))[0]):
                _, _, width, height, _ = struct.unpack(">HHHHi", receive(connection, 12))
                receive(connection, width * height * pixel_bytes)
            return
        if kind == 2:  # bell
            continue
        sys.exit("unexpected message %d from wayvnc" % kind)


main()
