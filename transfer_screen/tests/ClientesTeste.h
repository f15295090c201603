#pragma once
// The customer register of the screen's tests: answers of the test's own in place of the register's.

#include <functional>
#include <memory>

#include "transfer_screen/CadastroClientes.h"
#include "transfer_screen/ServicosLancamento.h"

namespace mrqtest {

// The customer register of a test: each function the test gives answers in place of the register
// it stands in for (`base`; null: the real register).
class ClientesDeTeste : public TCadastroClientes {
public:
    explicit ClientesDeTeste(std::shared_ptr<TCadastroClientes> base) : base_(std::move(base)) {}

    std::function<TClienteNota(const QString& matricula, const TReg_ParametrosModulo& parametros)>
        porMatricula;
    std::function<TClienteNota(int convenio, qint64 codigo)> porChave;
    std::function<void(const TClienteNota& cliente)> salvarEndereco;

    TClienteNota PorMatricula(const QString& matricula, const TReg_ParametrosModulo& parametros) override {
        if (porMatricula) return porMatricula(matricula, parametros);
        return base_ ? base_->PorMatricula(matricula, parametros)
                     : TCadastroClientes::PorMatricula(matricula, parametros);
    }
    TClienteNota PorChave(int convenio, qint64 codigo) override {
        if (porChave) return porChave(convenio, codigo);
        return base_ ? base_->PorChave(convenio, codigo) : TCadastroClientes::PorChave(convenio, codigo);
    }
    void SalvarEndereco(const TClienteNota& cliente) override {
        if (salvarEndereco) return salvarEndereco(cliente);
        return base_ ? base_->SalvarEndereco(cliente) : TCadastroClientes::SalvarEndereco(cliente);
    }
    TClienteFilial DaFilial(const QString& cnpj, int cidade) override {
        return base_ ? base_->DaFilial(cnpj, cidade) : TCadastroClientes::DaFilial(cnpj, cidade);
    }
    int ReavaliarAtraso(const TClienteNota& cliente, const QDate& data) override {
        return base_ ? base_->ReavaliarAtraso(cliente, data)
                     : TCadastroClientes::ReavaliarAtraso(cliente, data);
    }
    TConvenioNota Convenio(const QString& codigo) override {
        return base_ ? base_->Convenio(codigo) : TCadastroClientes::Convenio(codigo);
    }
    QString Pesquisar(const TReg_ParametrosModulo& parametros) override {
        return base_ ? base_->Pesquisar(parametros) : TCadastroClientes::Pesquisar(parametros);
    }

private:
    std::shared_ptr<TCadastroClientes> base_;
};

// The screen's register replaced by a test's for the life of this object, then put back.
class ClientesTrocados {
public:
    ClientesTrocados()
        : antes_(Servicos_Lancamento().Clientes), clientes_(std::make_shared<ClientesDeTeste>(antes_)) {
        Servicos_Lancamento().Clientes = clientes_;
    }
    ~ClientesTrocados() { Servicos_Lancamento().Clientes = antes_; }
    ClientesTrocados(const ClientesTrocados&) = delete;
    ClientesTrocados& operator=(const ClientesTrocados&) = delete;
    ClientesDeTeste* operator->() { return clientes_.get(); }

private:
    std::shared_ptr<TCadastroClientes> antes_;
    std::shared_ptr<ClientesDeTeste> clientes_;
};

}  // namespace mrqtest
