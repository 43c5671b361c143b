# CMake generated Testfile for 
# Source directory: /work/main
# Build directory: /work/main/build
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("pal")
subdirs("pal/thread")
subdirs("pal/fs")
subdirs("pal/signal")
subdirs("pal/proc")
subdirs("app/console")
subdirs("product")
subdirs("linuxinfo")
subdirs("app")
subdirs("po")
subdirs("build")
subdirs("installer")
subdirs("tests/e2e")
