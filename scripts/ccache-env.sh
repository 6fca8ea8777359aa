# Sourced by the build scripts: when ccache is there, every compile goes through it, and
# QELTA70_LAUNCHER holds the cmake option that says so (empty without ccache, and the build
# works as before). The settings come from the environment, so that a machine without a
# ccache configuration of its own gets the same: paths inside the worktree are hashed
# relative to it (two clones, or two build folders of one clone, share their results), the
# build folder's name does not enter the hash, and the cache lives in ~/.cache/ccache unless
# CCACHE_DIR names another folder.
# shellcheck shell=bash
QELTA70_LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$root"
    export CCACHE_NOHASHDIR=1
    export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
    QELTA70_LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# For a build made to be used (run.sh, package.sh): the compiler options of test.sh's build,
# warnings as errors included, followed by -Wno-error, so that warnings never stop it. ccache
# leaves that last option out of its hash, so every file test.sh compiled comes from the
# cache; and it stores nothing from such a build, so that a result with warnings never reaches
# test.sh's build, where it must fail.
QELTA70_USE_FLAGS=(-DQELTA70_WARNINGS_AS_ERRORS=ON -DQELTA70_WARNINGS_NEVER_STOP=ON)
qelta70_build_to_use() {
    export CCACHE_IGNOREOPTIONS="-Wno-error"
    export CCACHE_READONLY=1
}
