#pragma once
// The card administrator's controller: loads the library "VexoZarivov", gives it the branch's
// network settings, and serves the transfer screen's partial cancellation of a returned sale's card
// transaction with its pending marks. It owns every object handed to it or returned by it.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/BibliotecaDinamica.h"
#include "framework/ProxyConfig.h"
#include "payments/ServicosParceiros.h"
#include "payments/VexoZarivovFacade.h"

class TVexoZarivovDAO;

class TVexoZarivovCTRL final : public IControleVexoZarivov {
public:
    // Without `carregar` only the database operations may be used.
    TVexoZarivovCTRL(int canal, bool carregar);
    ~TVexoZarivovCTRL() override;
    TVexoZarivovCTRL(const TVexoZarivovCTRL&) = delete;
    TVexoZarivovCTRL& operator=(const TVexoZarivovCTRL&) = delete;

    // The library's file in the program folder.
    static QString Arquivo_Biblioteca();

    void SetProxyConfig(std::unique_ptr<TProxyConfig> proxy);
    bool SelecionarAdministradora(std::unique_ptr<TPARADM> adm, std::unique_ptr<TPARADM1> acesso) override;
    bool CancelarProdTrans(std::int32_t transacao,
                           std::vector<std::unique_ptr<TLcCancProd>> produtos) override;
    QString GetMensagem() override;
    QString GetMensagemComunicacao() override;
    const TPARADM* RetrievePARADM(std::unique_ptr<TKeyPARADM> chave) override;
    const TPARADM1* RetrievePARADM1(std::unique_ptr<TKeyPARADM1> chave) override;
    bool GetDadosVenda(const TReg_ChaveNotaVenda& venda, QString& codigoAdm, std::int32_t& transacao,
                       int tamanhoMaximo) override;
    void RemoverPendencia(const TReg_ChaveNotaVenda& venda, int operacao) override;
    bool CancelarTransacoesPendentes(const TReg_ChaveNotaVenda& venda) override;
    void AdicionarPendencia(const TReg_ChaveNotaVenda& venda, int operacao, const QString& codigoAdm,
                            std::int32_t transacao, const QString& cartao) override;
    bool Pendente() const override { return pendente_; }

private:
    void carregarBiblioteca();
    IVexoZarivovFacade& fachada() const;
    template <class T>
    T* possuir(std::unique_ptr<T> objeto) {
        T* p = objeto.get();
        possuidos_.push_back(std::shared_ptr<T>(std::move(objeto)));
        return p;
    }

    int canal_;
    std::vector<std::shared_ptr<const void>> possuidos_;
    std::unique_ptr<TVexoZarivovDAO> dao_;
    TBibliotecaDinamica biblioteca_;
    IVexoZarivovFacade* facade_ = nullptr;
    bool pendente_ = false;
    TMemoriaVexo memoria_;
};
