// The checkout's folder, compiled into this file alone: the other test objects carry no absolute
// path and so are shared between checkouts by ccache.
namespace mrqtest {

const char* defaultSourceDir() {
    return MRQ415_DEFAULT_SOURCE_DIR;
}

}  // namespace mrqtest
