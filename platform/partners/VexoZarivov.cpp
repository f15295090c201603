// Stand-in of the card administrator's library. Every call is written to VexoZarivov.log beside
// the library; VexoZarivov.cfg sets the answers: "selecionar" and "cancelar" ("0" refuses, anything
// else accepts), "mensagem" and "comunicacao" (the texts of positions 27 and 28).

#include "platform/partners/VexoZarivov.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/SubstitutoComum.h"

namespace {

// Passed to every Substituto call, so the log and the configuration of this library are both
// looked up under this one name.
const QString kNome = QStringLiteral("VexoZarivov");

// Never called; only its address is used, handed to Substituto::Pasta to find the folder the
// library was loaded from.
void marca() {}

QString pasta() {
    return Substituto::Pasta(reinterpret_cast<const void*>(&marca));
}

void registrar(const QString& linha) {
    Substituto::Registrar(pasta(), kNome, linha);
}

QString config(const char* chave) {
    return Substituto::Config(pasta(), kNome, QString::fromLatin1(chave));
}

QString curto(const ShortString& s) {
    return QString::fromLatin1(s.data, s.len);
}

// A long-text reference points at the first character, with the 8-byte reference-count/length
// header just before it. For a reference holding 0x1008, the header is read at 0x1000 and Tamanho
// bytes are taken from 0x1008. A zero reference is logged as "nil" so that no header is read.
QString longo(TRef32 ref) {
    const char* bytes = Ref32_Objeto<const char>(ref);
    if (!bytes) return QStringLiteral("nil");
    const auto* cab = reinterpret_cast<const TTextoLongoCab*>(bytes - sizeof(TTextoLongoCab));
    return QString::fromLatin1(bytes, cab->Tamanho);
}

// Declares the methods in the interface's order, so the module's calls by position reach
// SelecionarAdministradora, CancelarProdTrans and the two message getters. Reference counting does
// nothing: AddRef and Release return 1 and never free, so the object's lifetime rests only on
// g_fachada.
class TFachadaVexo final : public IVexoZarivovFacade {
public:
    // Every requested interface identifier is answered with this same object and a 0 (success)
    // result.
    std::int32_t QueryInterface(const TGUID_Vexo&, void** objeto) override {
        *objeto = this;
        return 0;
    }
    std::int32_t AddRef() override { return 1; }
    std::int32_t Release() override { return 1; }

    void SetProxyConfig(TVexo_ProxyConfig* p) override {
        if (!p) {
            registrar(QStringLiteral("SetProxyConfig nil"));
            return;
        }
        registrar(QStringLiteral("SetProxyConfig fg=%1 host=%2 porta=%3 usuario=%4 senha=%5 servidor=%6 "
                                 "timeout=%7 tipo=%8 modo=%9")
                      .arg(p->Fg)
                      .arg(curto(p->ProxyHost))
                      .arg(p->ProxyPort)
                      .arg(longo(p->ProxyUser), longo(p->ProxyPass), curto(p->Servidor))
                      .arg(p->Timeout)
                      .arg(p->ProxyTipo)
                      .arg(p->ModoConexao));
    }

    // Reaches three objects through 32-bit references: the administrator key from adm->Key, the
    // access key from acesso->Key, and a second administrator key from that access key's Adm. Each
    // is logged as it is found.
    bool SelecionarAdministradora(TVexo_PARADM* adm, TVexo_PARADM1* acesso) override {
        const auto* chave = Ref32_Objeto<TVexo_KeyPARADM>(adm->Key);
        const auto* chave1 = Ref32_Objeto<TVexo_KeyPARADM1>(acesso->Key);
        const auto* adm1 = Ref32_Objeto<TVexo_KeyPARADM>(chave1->Adm);
        registrar(
            QStringLiteral("SelecionarAdministradora adm=%1 descricao=%2 webservice=%3 xml=%4 convenio=%5 "
                           "filial=%6 adm1=%7 acesso=%8 senha=%9 versao=%10")
                .arg(curto(chave->CodigoAdm), curto(adm->Descricao), curto(adm->WebService))
                .arg(adm->GerarXML)
                .arg(adm->Convenio)
                .arg(chave1->Filial)
                .arg(curto(adm1->CodigoAdm))
                .arg(acesso->CodAcesso)
                .arg(curto(acesso->SenhaAcesso))
                .arg(acesso->VersaoXML));
        // Any answer other than the text "0" accepts, including an empty one.
        return config("selecionar") != QLatin1String("0");
    }

    // produtos->Itens is a reference to an array of item references. Each item is logged as
    // code:quantity:value, with the value left in ten-thousandths. For example, code 789, 2 units
    // and 1.50 log as "789:2:15000".
    bool CancelarProdTrans(std::int32_t transacao, TVexo_Lista* produtos) override {
        QStringList itens;
        const auto* refs = Ref32_Objeto<const TRef32>(produtos->Itens);
        // A count of zero or less logs an empty item list.
        for (int i = 0; i < produtos->Quantidade; ++i) {
            const auto* p = Ref32_Objeto<const TVexo_LcCancProd>(refs[i]);
            itens << QStringLiteral("%1:%2:%3").arg(curto(p->CodProduto)).arg(p->Quantidade).arg(p->Valor);
        }
        registrar(
            QStringLiteral("CancelarProdTrans transacao=%1 itens=%2").arg(transacao).arg(itens.join(' ')));
        return config("cancelar") != QLatin1String("0");
    }

    // The empty operations do nothing but keep their slots, so positions 16, 27 and 28 stay at
    // their fixed places.
    void Operacao03() override {}
    void Operacao04() override {}
    void Operacao05() override {}
    void Operacao06() override {}
    void Operacao07() override {}
    void Operacao08() override {}
    void Operacao09() override {}
    void Operacao10() override {}
    void Operacao11() override {}
    void Operacao12() override {}
    void Operacao13() override {}
    void Operacao14() override {}
    void Operacao15() override {}
    void Operacao17() override {}
    void Operacao18() override {}
    void Operacao19() override {}
    void Operacao20() override {}
    void Operacao21() override {}
    void Operacao22() override {}
    void Operacao23() override {}
    void Operacao24() override {}
    void Operacao25() override {}
    void Operacao26() override {}

    const char16_t* GetMensagem() override { return guardar(config("mensagem")); }
    const char16_t* GetMensagemComunicacao() override { return guardar(config("comunicacao")); }

private:
    // Both getters share ultimo_. The returned zero-terminated UTF-16 pointer stays valid only
    // until the next getter call, or until the facade is destroyed.
    const char16_t* guardar(const QString& texto) {
        ultimo_ = texto;
        return reinterpret_cast<const char16_t*>(ultimo_.utf16());
    }
    QString ultimo_;
};

// At most one facade per loaded library. It is built on the first Create and released by Destroy.
std::unique_ptr<TFachadaVexo> g_fachada;

}  // namespace

// Calling Create again hands out the same object; it does not build a second one.
extern "C" __attribute__((visibility("default"))) void CreateVexoZarivovFacade(IVexoZarivovFacade** facade) {
    registrar(QStringLiteral("CreateVexoZarivovFacade"));
    if (!g_fachada) g_fachada = std::make_unique<TFachadaVexo>();
    *facade = g_fachada.get();
}

// After the reset, any facade pointer handed out earlier no longer points to a live object. The
// next Create builds a fresh facade.
extern "C" __attribute__((visibility("default"))) void DestroyVexoZarivovFacade() {
    registrar(QStringLiteral("DestroyVexoZarivovFacade"));
    g_fachada.reset();
}
