/*
 * Controls the card administrator's library: it loads VexoZarivov.dll, obtains a facade from its
 * CreateVexoZarivovFacade entry and sends it the branch's proxy settings. Calls that pass rows to
 * the library take them over with possuir and convert them through memoria_ before the facade sees
 * them. Sale data and partial-cancellation pending marks go to the data access, and pendente_
 * keeps the last pending state found. The facade is released and the library unloaded on
 * destruction only when this object loaded it.
 */
#include "payments/VexoZarivovCTRL.h"

#include "framework/BibliotecaDinamica.h"
#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "payments/ProxyConfigCTRL.h"
#include "payments/VexoZarivovDAO.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kClasseVexoZarivovCTRL = QStringLiteral("TVexoZarivovCTRL");

// Runs the body under this class's name and the given method's.
template <typename F>
decltype(auto) protege(const char* metodo, F&& corpo) {
    return Protege_Generico(kClasseVexoZarivovCTRL, QString::fromLatin1(metodo), std::forward<F>(corpo));
}

}  // namespace

QString TVexoZarivovCTRL::Arquivo_Biblioteca() {
    return TBibliotecaDinamica::Arquivo(QStringLiteral("VexoZarivov.dll"));
}

// dao_ is made in the initializer list, so the data-access calls work even when the library is not
// loaded. With carregar false, every facade call raises through fachada().
TVexoZarivovCTRL::TVexoZarivovCTRL(int canal, bool carregar)
    : canal_(canal), dao_(std::make_unique<TVexoZarivovDAO>(canal)) {
    protege("Create", [&] {
        if (!carregar) return;
        // The library is loaded before the proxy settings are sent, because SetProxyConfig needs
        // the facade.
        carregarBiblioteca();
        TProxyConfigCRTL proxy(canal_);
        SetProxyConfig(proxy.Retrieve_ProxyConfig(ParametrosHost::FilialFisica()));
    });
}

void TVexoZarivovCTRL::carregarBiblioteca() {
    // A library some other part of the process loaded stays that part's: used, never unloaded.
    if (!biblioteca_.CarregarArquivo(Arquivo_Biblioteca(), true))
        throw Exception(QStringLiteral("Falha carregando o módulo VexoZarivov.dll"));
    const auto criar = biblioteca_.Entrada<TCreateVexoZarivovFacade>("CreateVexoZarivovFacade");
    if (!criar)
        throw Exception(QStringLiteral(
            "Falha obtendo o endereço do processo CreateVexoZarivovFacade no móduloVexoZarivov.dll"));
    // criar writes the facade's address into facade_.
    criar(&facade_);
}

TVexoZarivovCTRL::~TVexoZarivovCTRL() {
    try {
        // Only a library this object loaded is released: the facade is destroyed, the pointer is
        // cleared so nothing uses it after unloading, and then the library is unloaded.
        if (biblioteca_.Propria()) {
            if (const auto destruir =
                    biblioteca_.Entrada<TDestroyVexoZarivovFacade>("DestroyVexoZarivovFacade"))
                destruir();
            facade_ = nullptr;
            biblioteca_.Descarregar();
        }
    } catch (...) {
        // A destructor does not raise: the library's own failure on release is dropped, and the
        // library stays loaded, as the object it failed to release may still be alive.
        biblioteca_.Reter();
    }
}

IVexoZarivovFacade& TVexoZarivovCTRL::fachada() const {
    if (!facade_) throw Exception(QStringLiteral("Módulo VexoZarivov.dll não carregado"));
    return *facade_;
}

void TVexoZarivovCTRL::SetProxyConfig(std::unique_ptr<TProxyConfig> proxy) {
    protege("SetProxyConfig", [&] {
        TProxyConfig* p = possuir(std::move(proxy));
        // possuir keeps the object for this controller and gives back its address. A null proxy
        // reaches the facade as null.
        fachada().SetProxyConfig(p ? memoria_.ProxyConfig(*p) : nullptr);
    });
}

bool TVexoZarivovCTRL::SelecionarAdministradora(std::unique_ptr<TPARADM> adm,
                                                std::unique_ptr<TPARADM1> acesso) {
    return protege("SelecionarAdministradora", [&] {
        const TPARADM* a = possuir(std::move(adm));
        const TPARADM1* a1 = possuir(std::move(acesso));
        return fachada().SelecionarAdministradora(a ? memoria_.PARADM(*a) : nullptr,
                                                  a1 ? memoria_.PARADM1(*a1) : nullptr);
    });
}

bool TVexoZarivovCTRL::CancelarProdTrans(std::int32_t transacao,
                                         std::vector<std::unique_ptr<TLcCancProd>> produtos) {
    return protege("CancelarProdTrans", [&] {
        // The list is built before the products move into the owned vector. Moving the vector
        // leaves each product at its address, so the list keeps pointing at live objects.
        TVexo_Lista* lista = memoria_.ListaCancelamento(produtos);
        possuir(std::make_unique<std::vector<std::unique_ptr<TLcCancProd>>>(std::move(produtos)));
        return fachada().CancelarProdTrans(transacao, lista);
    });
}

QString TVexoZarivovCTRL::GetMensagem() {
    return protege("GetMensagem",
                   [&] { return Win1252::representavel(Texto_Largo(fachada().GetMensagem())); });
}

QString TVexoZarivovCTRL::GetMensagemComunicacao() {
    return Win1252::representavel(Texto_Largo(fachada().GetMensagemComunicacao()));
}

const TPARADM* TVexoZarivovCTRL::RetrievePARADM(std::unique_ptr<TKeyPARADM> chave) {
    return protege("RetrievePARADM", [&] {
        const TKeyPARADM* k = possuir(std::move(chave));
        // Both the key and the row the data access returns are kept by the controller, so the
        // returned row stays valid as long as the controller does.
        return static_cast<const TPARADM*>(possuir(dao_->RetrievePARADM(*k)));
    });
}

const TPARADM1* TVexoZarivovCTRL::RetrievePARADM1(std::unique_ptr<TKeyPARADM1> chave) {
    return protege("RetrievePARADM1", [&] {
        const TKeyPARADM1* k = possuir(std::move(chave));
        return static_cast<const TPARADM1*>(possuir(dao_->RetrievePARADM1(*k)));
    });
}

bool TVexoZarivovCTRL::GetDadosVenda(const TReg_ChaveNotaVenda& venda, QString& codigoAdm,
                                     std::int32_t& transacao, int tamanhoMaximo) {
    return protege("GetDadosVenda",
                   [&] { return dao_->GetDadosVenda(venda, codigoAdm, transacao, tamanhoMaximo); });
}

void TVexoZarivovCTRL::RemoverPendencia(const TReg_ChaveNotaVenda& venda, int operacao) {
    protege("RemoverPendencia", [&] { dao_->RemoverPendencia(venda, operacao); });
}

bool TVexoZarivovCTRL::CancelarTransacoesPendentes(const TReg_ChaveNotaVenda& venda) {
    return protege("CancelarTransacoesPendentes", [&] {
        // Each call replaces the flag, so a sale without a pending mark clears it.
        pendente_ = dao_->VendaHasPendenceCancelamento(venda);
        return pendente_;
    });
}

void TVexoZarivovCTRL::AdicionarPendencia(const TReg_ChaveNotaVenda& venda, int operacao,
                                          const QString& codigoAdm, std::int32_t transacao,
                                          const QString& cartao) {
    protege("AdicionarPendencia", [&] {
        dao_->AdicionarPendencia(venda, operacao, codigoAdm, transacao, cartao);
        // Only operation 1 raises the flag; RemoverPendencia leaves the flag as it is.
        if (operacao == 1) pendente_ = true;
    });
}
