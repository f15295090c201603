#include "platform/engines/Arquivos.h"

#include <fcntl.h>
#include <libxml/xmlsave.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <vector>

namespace quornfe {
namespace fs = std::filesystem;

namespace {

int Acrescentar(void* destino, const char* bytes, int n) {
    static_cast<std::string*>(destino)->append(bytes, static_cast<size_t>(n));
    return n;
}

}  // namespace

std::string SerializarDoc(xmlDocPtr doc) {
    // The tree holds UTF-8 already: written as it stands into the text. Naming the encoding to the
    // writer would put a converter in the way, copying every byte once more; the document's own
    // encoding gives the same declaration and the same escapes.
    std::string r;
    r.reserve(16384);
    const xmlChar* encoding = doc->encoding;
    doc->encoding = reinterpret_cast<const xmlChar*>("UTF-8");
    xmlSaveCtxtPtr ctx = xmlSaveToIO(Acrescentar, nullptr, &r, nullptr, 0);
    if (ctx) {
        xmlSaveDoc(ctx, doc);
        xmlSaveClose(ctx);
    }
    doc->encoding = encoding;
    return r;
}

namespace {

// Every piece, in order, through as few calls as the system takes.
bool EscreverTudo(int fd, std::initializer_list<std::string_view> pecas) {
    std::vector<iovec> v;
    v.reserve(pecas.size());
    for (const std::string_view peca : pecas)
        if (!peca.empty()) v.push_back({const_cast<char*>(peca.data()), peca.size()});
    size_t i = 0;
    while (i < v.size()) {
        const ssize_t n =
            ::writev(fd, v.data() + i, static_cast<int>(std::min<size_t>(v.size() - i, IOV_MAX)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A short write leaves the rest of a piece and the pieces after it.
        for (size_t escritos = static_cast<size_t>(n); escritos > 0 && i < v.size();) {
            const size_t parte = std::min(escritos, v[i].iov_len);
            v[i].iov_base = static_cast<char*>(v[i].iov_base) + parte;
            v[i].iov_len -= parte;
            escritos -= parte;
            if (v[i].iov_len == 0) ++i;
        }
    }
    return true;
}

}  // namespace

bool Gravar(const std::string& arquivo, std::initializer_list<std::string_view> pecas) {
    const std::string tmp = arquivo + ".tmp";
    const auto abrir = [&tmp] { return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); };
    int fd = abrir();
    if (fd < 0 && errno == ENOENT) {
        // The folder is made when its first file finds it missing, not looked for at every file.
        std::error_code e;
        fs::create_directories(fs::path(arquivo).parent_path(), e);
        fd = abrir();
    }
    if (fd < 0) return false;
    const bool escrito = EscreverTudo(fd, pecas);
    if (::close(fd) != 0 || !escrito) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Written apart and put in place whole: a reader never finds half a document.
    return ::rename(tmp.c_str(), arquivo.c_str()) == 0;
}

bool Gravar(const std::string& arquivo, const std::string& conteudo) {
    return Gravar(arquivo, {std::string_view(conteudo)});
}

namespace {

bool Igual(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool NaoAntes(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec >= b.tv_nsec;
}

}  // namespace

bool MarcaArquivo::operator==(const MarcaArquivo& o) const {
    return dispositivo == o.dispositivo && inode == o.inode && tamanho == o.tamanho &&
           Igual(modificado, o.modificado) && Igual(alterado, o.alterado) && diretorio == o.diretorio;
}

bool MarcarArquivo(const std::string& caminho, MarcaArquivo& marca) {
    // The file system stamps writes with this coarse clock: a file whose times are not before the
    // tick it is looked at in may be written again with the same times.
    timespec agora{};
    clock_gettime(CLOCK_REALTIME_COARSE, &agora);
    struct stat st {};
    if (::stat(caminho.c_str(), &st) != 0) return false;
    marca.dispositivo = st.st_dev;
    marca.inode = st.st_ino;
    marca.tamanho = st.st_size;
    marca.modificado = st.st_mtim;
    marca.alterado = st.st_ctim;
    marca.diretorio = S_ISDIR(st.st_mode);
    marca.recente = NaoAntes(st.st_mtim, agora) || NaoAntes(st.st_ctim, agora);
    return true;
}

bool MesmoArquivo(const std::string& caminho, const MarcaArquivo& antes) {
    MarcaArquivo agora;
    return !antes.recente && MarcarArquivo(caminho, agora) && agora == antes;
}

std::string DataHoraDoXml(const std::string& x) {
    if (x.size() < 19) return std::string();
    return x.substr(8, 2) + "/" + x.substr(5, 2) + "/" + x.substr(0, 4) + " " + x.substr(11, 8);
}

}  // namespace quornfe
