#pragma once
// The promotion controller: reads the promotion service's configuration, sets up one client for
// each of its SOAP services (through the branch's proxy) and marks the promoted sale of a customer
// return.

#include <QString>
#include <memory>
#include <optional>

#include "payments/VexoPromo.h"
#include "payments/VexoPromoDAO.h"
#include "payments/WSVexoPromo.h"

struct TReg_CapaVenda;

class TVexoPromoCTRL {
public:
    explicit TVexoPromoCTRL(int canal);
    ~TVexoPromoCTRL();
    TVexoPromoCTRL(const TVexoPromoCTRL&) = delete;
    TVexoPromoCTRL& operator=(const TVexoPromoCTRL&) = delete;

    // `sequencias`: the sale sequences of the returned items, ",", in item order.
    void RetornoCliente(const TReg_CapaVenda& capa, const QString& sequencias, int quantidadeItens);
    const std::optional<TVexoPromoConfiguracao>& Get_Configuracao() const { return configuracao_; }
    // Both null when there is no configuration.
    TServicoVexo* ServicoLoja() const { return loja_.get(); }
    TServicoVexo* ServicoMatriz() const { return matriz_.get(); }

    // The text of a request as the services expect it (the WCF side wants some names under the
    // xsd prefix, the store side none).
    static void Ajustar_Requisicao(const QString& operacao, QString& requisicao);

private:
    std::shared_ptr<TClienteSOAPVexo> Novo_Cliente(const QString& proxyHost, const QString& usuario,
                                                   const QString& senha) const;

    int canal_;
    std::unique_ptr<TVexoPromoDAO> dao_;
    std::optional<TVexoPromoConfiguracao> configuracao_;
    std::unique_ptr<TServicoVexo> loja_;
    std::unique_ptr<TServicoVexo> matriz_;
};

// The promotion reply of a customer return chosen from its sale, inside the caller's transaction:
// all or nothing (a savepoint), and the transaction goes on without it when it fails. Raises then.
void Retorno_PromocaoCliente(const TReg_CapaVenda& vendaRetornada, const QString& sequencias, int itens);
