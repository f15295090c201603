/*
 * Builds fixed-layout copies of the proxy settings, the administrator, its branch access and a
 * cancellation list in memory the library can reach with 32-bit references. TMemoriaVexo hands out
 * zeroed space from blocks it maps below 4 GB and unmaps them only in its destructor, so every
 * object it builds stays valid while it lives. Texts go in Windows-1252: short ones inside the
 * object, long ones as a referenced block.
 */
#include "payments/VexoZarivovFacade.h"

#include <sys/mman.h>

#include <cstring>

#include "framework/ProxyConfig.h"
#include "masterdata/uClass_PARADM.h"
#include "platform/codec/Win1252.h"
#include "platform/host/Exception.h"

namespace {

constexpr std::size_t kTamanhoBloco = 64 * 1024;

void curto(ShortString& destino, const QString& texto) {
    destino.set(Win1252::encode(texto));
}

}  // namespace

TMemoriaVexo::~TMemoriaVexo() {
    for (const Bloco& b : blocos_) munmap(b.inicio, b.tamanho);
}

void* TMemoriaVexo::Alocar(std::size_t tamanho) {
    // Sizes round up to a multiple of 8, so 13 becomes 16 and every object starts 8-byte aligned.
    tamanho = (tamanho + 7) & ~std::size_t{7};
    if (blocos_.empty() || livre_ < tamanho) {
        // A new block is 64 KB, or the whole request if that is larger; whatever was left in the
        // previous block is not used again.
        const std::size_t bloco = tamanho > kTamanhoBloco ? tamanho : kTamanhoBloco;
        // MAP_32BIT: the library keeps references to these objects in 32 bits.
        void* p =
            mmap(nullptr, bloco, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
        if (p == MAP_FAILED) throw Exception(QStringLiteral("Sem memória para os objetos do Vexo Zarivov"));
        blocos_.push_back({static_cast<char*>(p), bloco});
        livre_ = bloco;
    }
    const Bloco& b = blocos_.back();
    // Space is taken from the front of the last block: with 64 KB free the first object sits at
    // offset 0, and after 16 bytes the next sits at 16.
    char* p = b.inicio + (b.tamanho - livre_);
    livre_ -= tamanho;
    return p;  // anonymous pages are zeroed
}

TRef32 TMemoriaVexo::Ref(const void* objeto) {
    // Keeps the low 32 bits of the address, which is the whole address for memory mapped here.
    return static_cast<TRef32>(reinterpret_cast<std::uintptr_t>(objeto));
}

TRef32 TMemoriaVexo::TextoLongo(const QString& texto) {
    if (texto.isEmpty()) return 0;
    const QByteArray bytes = Win1252::encode(texto);
    // Room for the header, the bytes and one zero byte; that zero comes from the zeroed pages, not
    // from the copy.
    auto* cab = static_cast<TTextoLongoCab*>(Alocar(sizeof(TTextoLongoCab) + bytes.size() + 1));
    cab->Referencias = -1;
    cab->Tamanho = static_cast<std::int32_t>(bytes.size());
    char* dados = reinterpret_cast<char*>(cab + 1);
    std::memcpy(dados, bytes.constData(), bytes.size());
    // The reference points at the text bytes just past the header, not at the header itself.
    return Ref(dados);
}

TVexo_ProxyConfig* TMemoriaVexo::ProxyConfig(const TProxyConfig& proxy) {
    auto* p = Novo<TVexo_ProxyConfig>();
    p->Fg = proxy.Fg();
    curto(p->ProxyHost, proxy.ProxyHost());
    p->ModoConexao = proxy.ModoConexao();
    p->ProxyPass = TextoLongo(proxy.ProxyPass());
    p->ProxyPort = proxy.ProxyPort();
    p->ProxyUser = TextoLongo(proxy.ProxyUser());
    curto(p->Servidor, proxy.Servidor());
    curto(p->ServidorAux, proxy.ServidorAux());
    p->Timeout = proxy.Timeout();
    p->ProxyTipo = proxy.ProxyTipo();
    return p;
}

TVexo_PARADM* TMemoriaVexo::PARADM(const TPARADM& adm) {
    auto* chave = Novo<TVexo_KeyPARADM>();
    curto(chave->CodigoAdm, adm.Key.CodigoAdm);
    auto* p = Novo<TVexo_PARADM>();
    // The key is a separate object and the record holds only its reference; PARADM1 nests its two
    // keys the same way.
    p->Key = Ref(chave);
    curto(p->Descricao, adm.Descricao);
    curto(p->WebService, adm.WebService);
    curto(p->Sistema, adm.Sistema);
    p->GerarXML = adm.GerarXML ? 1 : 0;
    p->Convenio = adm.Convenio;
    return p;
}

TVexo_PARADM1* TMemoriaVexo::PARADM1(const TPARADM1& acesso) {
    auto* chaveAdm = Novo<TVexo_KeyPARADM>();
    curto(chaveAdm->CodigoAdm, acesso.Key.Adm.CodigoAdm);
    auto* chave = Novo<TVexo_KeyPARADM1>();
    chave->Filial = acesso.Key.Filial;
    chave->Adm = Ref(chaveAdm);
    auto* p = Novo<TVexo_PARADM1>();
    p->Key = Ref(chave);
    p->CodAcesso = acesso.CodAcesso;
    curto(p->SenhaAcesso, acesso.SenhaAcesso);
    p->VersaoXML = acesso.VersaoXML;
    return p;
}

TVexo_Lista* TMemoriaVexo::ListaCancelamento(const std::vector<std::unique_ptr<TLcCancProd>>& produtos) {
    auto* lista = Novo<TVexo_Lista>();
    const auto n = static_cast<std::int32_t>(produtos.size());
    // At least one slot is allocated, so Itens refers to real memory even for an empty list, whose
    // quantity and capacity stay 0.
    auto* refs = static_cast<TRef32*>(Alocar(sizeof(TRef32) * (n > 0 ? n : 1)));
    for (std::int32_t i = 0; i < n; ++i) {
        auto* p = Novo<TVexo_LcCancProd>();
        curto(p->CodProduto, produtos[i]->CodProduto);
        p->Valor = produtos[i]->ValorUnitario.raw();
        p->Quantidade = produtos[i]->Quantidade;
        refs[i] = Ref(p);
    }
    lista->Itens = Ref(refs);
    lista->Quantidade = n;
    lista->Capacidade = n;
    return lista;
}

QString Texto_Largo(const char16_t* texto) {
    return texto ? QString::fromUtf16(texto) : QString();
}
