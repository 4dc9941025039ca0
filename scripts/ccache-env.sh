# Sourced by the build scripts: routes the compilers through ccache when it is installed.
# Paths under the checkout are hashed relative to it and the working directory is left out of the
# hash, so two checkouts of the same sources share their objects.
Q7_LAUNCHER_ARGS=()
if command -v ccache > /dev/null; then
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_NOHASHDIR=1
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/q7-ccache}"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
  Q7_LAUNCHER_ARGS=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
