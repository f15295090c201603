#pragma once
// The customer register of the screen's tests: answers of the test's own in place of the register's.

#include <functional>
#include <memory>

#include "transfer_screen/ClientesTela.h"
#include "transfer_screen/ServicosTela.h"

namespace mrqtest {

// The customer register of a test: each function the test gives answers in place of the register
// it stands in for (`base`; null: the real register).
class ClientesDeTeste : public TClientesTela {
public:
    explicit ClientesDeTeste(std::shared_ptr<TClientesTela> base) : base_(std::move(base)) {}

    std::function<TClienteTela(const QString& matricula, const TReg_ParametrosModulo& parametros)>
        porMatricula;
    std::function<TClienteTela(int convenio, qint64 codigo)> porChave;
    std::function<void(const TClienteTela& cliente)> salvarEndereco;

    TClienteTela PorMatricula(const QString& matricula, const TReg_ParametrosModulo& parametros) override {
        if (porMatricula) return porMatricula(matricula, parametros);
        return base_ ? base_->PorMatricula(matricula, parametros)
                     : TClientesTela::PorMatricula(matricula, parametros);
    }
    TClienteTela PorChave(int convenio, qint64 codigo) override {
        if (porChave) return porChave(convenio, codigo);
        return base_ ? base_->PorChave(convenio, codigo) : TClientesTela::PorChave(convenio, codigo);
    }
    void SalvarEndereco(const TClienteTela& cliente) override {
        if (salvarEndereco) return salvarEndereco(cliente);
        return base_ ? base_->SalvarEndereco(cliente) : TClientesTela::SalvarEndereco(cliente);
    }
    TClienteFilial DaFilial(const QString& cnpj, int cidade) override {
        return base_ ? base_->DaFilial(cnpj, cidade) : TClientesTela::DaFilial(cnpj, cidade);
    }
    int ReavaliarAtraso(const TClienteTela& cliente, const QDate& data) override {
        return base_ ? base_->ReavaliarAtraso(cliente, data) : TClientesTela::ReavaliarAtraso(cliente, data);
    }
    TConvenioTela Convenio(const QString& codigo) override {
        return base_ ? base_->Convenio(codigo) : TClientesTela::Convenio(codigo);
    }
    QString Pesquisar(const TReg_ParametrosModulo& parametros) override {
        return base_ ? base_->Pesquisar(parametros) : TClientesTela::Pesquisar(parametros);
    }

private:
    std::shared_ptr<TClientesTela> base_;
};

// The screen's register replaced by a test's for the life of this object, then put back.
class ClientesTrocados {
public:
    ClientesTrocados()
        : antes_(Servicos_Tela().Clientes), clientes_(std::make_shared<ClientesDeTeste>(antes_)) {
        Servicos_Tela().Clientes = clientes_;
    }
    ~ClientesTrocados() { Servicos_Tela().Clientes = antes_; }
    ClientesTrocados(const ClientesTrocados&) = delete;
    ClientesTrocados& operator=(const ClientesTrocados&) = delete;
    ClientesDeTeste* operator->() { return clientes_.get(); }

private:
    std::shared_ptr<TClientesTela> antes_;
    std::shared_ptr<ClientesDeTeste> clientes_;
};

}  // namespace mrqtest
