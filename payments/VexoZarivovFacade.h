#pragma once
// The module's side of the card administrator's facade: the objects handed to the library, built in
// their fixed layouts from the module's records, in memory below 4 GB (their inner references are
// 32 bits wide) that lives as long as the controller that handed them over.

#include <QString>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/partners/VexoZarivov.h"

class TProxyConfig;
class TPARADM;
class TPARADM1;
class TLcCancProd;

class TMemoriaVexo {
public:
    TMemoriaVexo() = default;
    ~TMemoriaVexo();
    TMemoriaVexo(const TMemoriaVexo&) = delete;
    TMemoriaVexo& operator=(const TMemoriaVexo&) = delete;

    // Zeroed bytes below 4 GB; raises when the system has none.
    void* Alocar(std::size_t tamanho);
    template <class T>
    T* Novo() {
        return new (Alocar(sizeof(T))) T();
    }
    // The 32-bit reference of a block of this memory.
    static TRef32 Ref(const void* objeto);

    // A long text in Windows-1252; 0 for the empty text.
    TRef32 TextoLongo(const QString& texto);
    TVexo_ProxyConfig* ProxyConfig(const TProxyConfig& proxy);
    TVexo_PARADM* PARADM(const TPARADM& adm);
    TVexo_PARADM1* PARADM1(const TPARADM1& acesso);
    TVexo_Lista* ListaCancelamento(const std::vector<std::unique_ptr<TLcCancProd>>& produtos);

private:
    struct Bloco {
        char* inicio;
        std::size_t tamanho;
    };
    std::vector<Bloco> blocos_;
    std::size_t livre_ = 0;  // bytes left in the last block
};

// A zero-terminated UTF-16 text of the library as a QString ("" for null).
QString Texto_Largo(const char16_t* texto);
