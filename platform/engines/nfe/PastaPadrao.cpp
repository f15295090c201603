// The checkout's schema folder, compiled into this one small file only (MRQ_ESQUEMAS_NFE), so that
// the other objects stay the same in every checkout and ccache shares them.
namespace nfexml {
const char* PastaEsquemasDaCopia() {
    return MRQ_ESQUEMAS_NFE;
}
}  // namespace nfexml
