#pragma once
// Small file and XML text helpers of the engine.

#include <libxml/tree.h>
#include <sys/types.h>

#include <ctime>
#include <initializer_list>
#include <string>
#include <string_view>

namespace quornfe {

// A whole document as UTF-8 text.
std::string SerializarDoc(xmlDocPtr doc);

// Writes `pecas`, one after the other, to `arquivo` through a temporary file, creating the
// folder; false on failure.
bool Gravar(const std::string& arquivo, std::initializer_list<std::string_view> pecas);
bool Gravar(const std::string& arquivo, const std::string& conteudo);

// Tells whether a file is still the one read before without reading it again: the same path naming
// another file (a rewrite by rename) has another inode; the same file written again has another size
// or change time (nanoseconds).
struct MarcaArquivo {
    dev_t dispositivo = 0;
    ino_t inode = 0;
    off_t tamanho = 0;
    timespec modificado{}, alterado{};  // mtime, ctime
    // Changed in the clock tick it was looked at in: a write later in that tick may leave the same
    // times, so what was read then is read again next time.
    bool recente = true;
    bool diretorio = false;

    bool operator==(const MarcaArquivo& o) const;
};

// The mark of `caminho` now; false when it cannot be looked at (missing).
bool MarcarArquivo(const std::string& caminho, MarcaArquivo& marca);

// Whether `antes`, taken when the file was read, still stands for the file at `caminho`.
bool MesmoArquivo(const std::string& caminho, const MarcaArquivo& antes);

// "dd/mm/yyyy hh:nn:ss" of an XML date-time ("2024-03-05T14:07:09-03:00"); "" when too short.
std::string DataHoraDoXml(const std::string& x);

}  // namespace quornfe
