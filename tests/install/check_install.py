#!/usr/bin/env python3
"""Checks what `cmake --install` puts under a prefix, and the Debian package CPack makes of it.

    check_install.py tree BUILD_DIR CMAKE VERSION [--window] [--manpages]
    check_install.py deb  BUILD_DIR CPACK VERSION [--window] [--manpages]

tree installs into a temporary prefix, compares the files with the expected list (nothing missing,
nothing extra), runs the installed programs, and validates the menu entry, the icons, the AppStream
file and the manual pages. deb makes the package in a temporary folder and checks its control
fields and its file list. Every failure is printed; exit status 1 when there was one.
"""
import argparse
import gzip
import os
import shutil
import stat
import struct
import subprocess
import sys
import tempfile

ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
SAMPLES = ["README.md"] + [f"seed-{n}.txt" for n in (1, 2, 3, 4, 8, 10, 14, 15, 17, 27)]
# Found by dpkg-shlibdeps for the programs; the rest is named by the package itself.
WINDOW_LIBRARY_PACKAGES = ["libqt6widgets6", "libqt6gui6", "libqt6core6"]
WINDOW_RUNTIME_PACKAGES = ["fonts-ipafont-gothic", "qt6-translations-l10n"]
COMMON_PACKAGES = ["libc6", "libstdc++6"]

failures = []


def fail(message):
    failures.append(message)
    print(f"FAIL: {message}")


def expected_files(window, manpages):
    files = ["bin/yarnloom-cli", "share/doc/yarnloom/scenario-guide.md"]
    files += [f"share/doc/yarnloom/samples/{name}" for name in SAMPLES]
    if manpages:
        files.append("share/man/man1/yarnloom-cli.1.gz")
    if window:
        files += ["bin/yarnloom", "share/applications/yarnloom.desktop",
                  "share/metainfo/yarnloom.metainfo.xml",
                  "share/icons/hicolor/scalable/apps/yarnloom.svg"]
        files += [f"share/icons/hicolor/{n}x{n}/apps/yarnloom.png" for n in ICON_SIZES]
        if manpages:
            files.append("share/man/man1/yarnloom.1.gz")
    return sorted(files)


def files_under(root):
    found = []
    for folder, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(folder, name), root) for name in names]
    return sorted(found)


def compare_lists(what, expected, actual):
    for path in sorted(set(expected) - set(actual)):
        fail(f"{what}: missing {path}")
    for path in sorted(set(actual) - set(expected)):
        fail(f"{what}: not expected {path}")


def run(arguments, **options):
    return subprocess.run(arguments, capture_output=True, text=True, check=False, **options)


def check_program_output(prefix, build, version, window):
    cli = os.path.join(prefix, "bin/yarnloom-cli")
    result = run([cli, "--version"])
    if result.stdout != f"yarnloom-cli {version}\n" or result.returncode != 0:
        fail(f"yarnloom-cli --version printed {result.stdout!r} (status {result.returncode})")
    installed = run([cli, "run", "--seed", "1"])
    built = run([os.path.join(build, "cli/yarnloom-cli"), "run", "--seed", "1"])
    if installed.returncode != 0 or not installed.stdout or installed.stdout != built.stdout:
        fail("the installed yarnloom-cli does not write the built one's story for --seed 1")
    if window:
        # Answered before Qt looks for a display: no platform is set here.
        environment = {k: v for k, v in os.environ.items() if k != "QT_QPA_PLATFORM"}
        environment.pop("DISPLAY", None)
        environment.pop("WAYLAND_DISPLAY", None)
        result = run([os.path.join(prefix, "bin/yarnloom"), "--version"], env=environment)
        if result.stdout != f"yarnloom {version}\n" or result.returncode != 0:
            fail(f"yarnloom --version printed {result.stdout!r} (status {result.returncode})")


def png_size(path):
    with open(path, "rb") as png:
        header = png.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", header[16:24])


def validator(name, package):
    path = shutil.which(name)
    if path is None:
        fail(f"{name} is not installed (Debian: {package})")
    return path


def check_desktop_files(prefix):
    desktop = os.path.join(prefix, "share/applications/yarnloom.desktop")
    tool = validator("desktop-file-validate", "desktop-file-utils")
    if tool:
        result = run([tool, desktop])
        if result.returncode != 0 or result.stdout.strip():
            fail(f"desktop-file-validate: {result.stdout.strip()} {result.stderr.strip()}")
    with open(desktop, encoding="utf-8") as entry:
        fields = dict(line.split("=", 1) for line in entry.read().splitlines() if "=" in line)
    program = fields.get("Exec", "").split()[0]
    if not os.access(os.path.join(prefix, "bin", program), os.X_OK):
        fail(f"the menu entry starts {program!r}, which is not an installed program")
    if fields.get("Icon") != "yarnloom":
        fail(f"the menu entry's icon is {fields.get('Icon')!r}, not the installed yarnloom")
    for size in ICON_SIZES:
        path = os.path.join(prefix, f"share/icons/hicolor/{size}x{size}/apps/yarnloom.png")
        if os.path.exists(path) and png_size(path) != (size, size):
            fail(f"{path} is {png_size(path)}, not {size}x{size}")

    tool = validator("appstreamcli", "appstream")
    if tool:
        metainfo = os.path.join(prefix, "share/metainfo/yarnloom.metainfo.xml")
        result = run([tool, "validate", "--no-net", "--no-color", metainfo])
        # The one warning kept: the component is named "yarnloom" after the program and its menu
        # entry, not after a domain name.
        problems = [line for line in result.stdout.splitlines()
                    if line.startswith(("E:", "W:")) and "cid-desktopapp-is-not-rdns" not in line]
        if problems:
            fail("appstreamcli validate: " + "; ".join(problems))


def check_manpages(prefix, version, window):
    for name in ["yarnloom-cli"] + (["yarnloom"] if window else []):
        path = os.path.join(prefix, f"share/man/man1/{name}.1.gz")
        with gzip.open(path, "rt", encoding="utf-8") as page:
            roff = page.read()
        if f'.TH "{name}" "1"' not in roff or f"Yarnloom {version}" not in roff:
            fail(f"{path} does not start as page {name}(1) of Yarnloom {version}")
        if shutil.which("man"):
            result = run(["man", "--warnings", "-l", path],
                         env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="0"))
            if result.returncode != 0 or result.stderr.strip():
                fail(f"man -l {path}: {result.stderr.strip()}")


def check_tree(arguments):
    with tempfile.TemporaryDirectory(prefix="yarnloom-install-") as prefix:
        result = run([arguments.tool, "--install", arguments.build, "--prefix", prefix])
        if result.returncode != 0:
            fail(f"cmake --install failed: {result.stderr.strip()}")
            return
        compare_lists("installed tree", expected_files(arguments.window, arguments.manpages),
                      files_under(prefix))
        for program in ["yarnloom-cli"] + (["yarnloom"] if arguments.window else []):
            mode = os.stat(os.path.join(prefix, "bin", program)).st_mode
            if not mode & stat.S_IXOTH:
                fail(f"bin/{program} is not executable by everyone")
        check_program_output(prefix, arguments.build, arguments.version, arguments.window)
        if arguments.window:
            check_desktop_files(prefix)
        if arguments.manpages:
            check_manpages(prefix, arguments.version, arguments.window)


def package_depends(depends_field):
    """Package names of a Depends field, without versions or alternatives."""
    names = set()
    for clause in depends_field.split(","):
        for alternative in clause.split("|"):
            names.add(alternative.strip().split(" ")[0].split(":")[0])
    return names


def check_deb(arguments):
    with tempfile.TemporaryDirectory(prefix="yarnloom-deb-") as output:
        config = os.path.join(arguments.build, "CPackConfig.cmake")
        result = run([arguments.tool, "-G", "DEB", "--config", config, "-B", output])
        debs = [name for name in os.listdir(output) if name.endswith(".deb")]
        if result.returncode != 0 or len(debs) != 1:
            fail(f"cpack made {debs}: {result.stdout.strip()} {result.stderr.strip()}")
            return
        deb = os.path.join(output, debs[0])
        architecture = run(["dpkg", "--print-architecture"]).stdout.strip()
        if debs[0] != f"yarnloom_{arguments.version}-1_{architecture}.deb":
            fail(f"the package is named {debs[0]}")
        fields = {}
        for field in ["Package", "Version", "Section", "Priority", "Depends", "Description"]:
            fields[field] = run(["dpkg-deb", "-f", deb, field]).stdout.strip()
        for field, value in [("Package", "yarnloom"), ("Version", f"{arguments.version}-1"),
                             ("Section", "text"), ("Priority", "optional")]:
            if fields[field] != value:
                fail(f"{field} is {fields[field]!r}, not {value!r}")
        needed = COMMON_PACKAGES
        if arguments.window:
            needed = needed + WINDOW_LIBRARY_PACKAGES + WINDOW_RUNTIME_PACKAGES
        missing = sorted(set(needed) - package_depends(fields["Depends"]))
        if missing:
            fail(f"Depends ({fields['Depends']}) lacks {' '.join(missing)}")
        description = fields["Description"].splitlines()
        if not description or not description[0].isascii() or len(description[0]) > 80:
            fail(f"the description's first line is not an English synopsis: {description[:1]}")
        if not any("日本語の物語" in line for line in description[1:]):
            fail("the long description has no Japanese paragraph")

        listing = run(["dpkg-deb", "-c", deb])
        contents = listing.stdout.splitlines()
        files = sorted(line.split()[-1].removeprefix("./usr/") for line in contents
                       if not line.startswith("d"))
        if listing.returncode != 0:
            fail(f"dpkg-deb cannot list the package's files: {listing.stderr.strip()}")
        compare_lists("package", expected_files(arguments.window, arguments.manpages), files)
        owners = {line.split()[1] for line in contents}
        if owners != {"root/root"}:
            fail(f"files in the package belong to {sorted(owners)}, not root/root")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("what", choices=["tree", "deb"])
    parser.add_argument("build")
    parser.add_argument("tool", help="cmake for tree, cpack for deb")
    parser.add_argument("version")
    parser.add_argument("--window", action="store_true")
    parser.add_argument("--manpages", action="store_true")
    arguments = parser.parse_args()
    if arguments.what == "tree":
        check_tree(arguments)
    else:
        check_deb(arguments)
    if failures:
        print(f"{len(failures)} problem(s) in the {arguments.what} check")
        return 1
    print(f"the {arguments.what} check found everything in place")
    return 0


if __name__ == "__main__":
    sys.exit(main())
