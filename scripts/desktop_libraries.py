"""The libraries the Linux archive leaves to the system, and why each is safe to leave.

A library is left out only where the stock installs of Ubuntu 22.04 and 24.04, Fedora
Workstation, Arch and SteamOS, and Debian with a desktop all carry it: the C and C++ runtimes
(the program is built for them), the GL, EGL and GLX front ends of libglvnd (Mesa and every GPU
driver stand on them, and they must be the driver's own), X11 and the core of xcb (every X
server's clients, XWayland's too), Wayland's client libraries (GTK 3 and 4 need them), and
fontconfig, freetype, GLib, D-Bus, zlib, libpng and zstd, which GTK, Mesa and systemd need.
Each row: the file name, and the package that brings it on Debian and Ubuntu, Fedora and Arch,
for the launcher to name where one is missing.

Everything else that the program, its libraries and its plugins need rides in lib/. Among them
libbsd, libmd and libuuid, which Fedora's and Arch's desktops may not install and which share
no state with the system. FALLBACK is what the system should give where it has it but a stock
desktop may not: libOpenGL is libglvnd's front end for OpenGL without GLX, which Qt's GUI
library links but which Ubuntu, Mint and Pop!_OS do not install (libopengl0). It rides in
lib/fallback/, which the launcher puts on the search path only where the system has none, so
that where the system has one, the system's, matching its own libGLdispatch, is the one used.
"""

SYSTEM = [
    # name, Debian and Ubuntu, Fedora, Arch
    ("ld-linux-x86-64.so.2", "libc6", "glibc", "glibc"),
    ("libc.so.6", "libc6", "glibc", "glibc"),
    ("libm.so.6", "libc6", "glibc", "glibc"),
    ("libstdc++.so.6", "libstdc++6", "libstdc++", "gcc-libs"),
    ("libgcc_s.so.1", "libgcc-s1", "libgcc", "gcc-libs"),
    ("libGL.so.1", "libgl1", "libglvnd-glx", "libglvnd"),
    ("libGLX.so.0", "libglx0", "libglvnd-glx", "libglvnd"),
    ("libEGL.so.1", "libegl1", "libglvnd-egl", "libglvnd"),
    ("libGLdispatch.so.0", "libglvnd0", "libglvnd", "libglvnd"),
    ("libX11.so.6", "libx11-6", "libX11", "libx11"),
    ("libX11-xcb.so.1", "libx11-xcb1", "libX11-xcb", "libx11"),
    ("libxcb.so.1", "libxcb1", "libxcb", "libxcb"),
    ("libwayland-client.so.0", "libwayland-client0", "libwayland-client", "wayland"),
    ("libwayland-cursor.so.0", "libwayland-cursor0", "libwayland-cursor", "wayland"),
    ("libwayland-egl.so.1", "libwayland-egl1", "libwayland-egl", "wayland"),
    ("libfontconfig.so.1", "libfontconfig1", "fontconfig", "fontconfig"),
    ("libfreetype.so.6", "libfreetype6", "freetype", "freetype2"),
    ("libglib-2.0.so.0", "libglib2.0-0", "glib2", "glib2"),
    ("libdbus-1.so.3", "libdbus-1-3", "dbus-libs", "dbus"),
    ("libz.so.1", "zlib1g", "zlib", "zlib"),
    ("libpng16.so.16", "libpng16-16", "libpng", "libpng"),
    ("libzstd.so.1", "libzstd1", "libzstd", "zstd"),
]

FALLBACK = [
    ("libOpenGL.so.0", "libopengl0", "libglvnd-opengl", "libglvnd"),
]
