/*
 * Implements cloning and key replacement for the customer objects. Each Clone copy-constructs the
 * whole object, and the TPosse and TListaObjetos members clone what they own, so a clone shares no
 * owned object with its source. TClienteConvenio then empties the agreement company's name and
 * CNPJ. AtualizarConvenio swaps a membership into a customer by agreement number.
 */
#include "customers/Cliente.h"

namespace {

// Copies take the whole object (owned parts are cloned by their holders).
template <typename T>
std::unique_ptr<T> copia(const T& origem) {
    // Uses the copy constructor, so every member type must be copyable; the wrappers make owned
    // parts copyable by cloning.
    return std::make_unique<T>(origem);
}

}  // namespace

std::unique_ptr<TKeyCliente> TKeyCliente::Clone() const {
    return copia(*this);
}

// The key passed in must not be null, since GetCliente dereferences it unchecked; the old key is
// destroyed.
void TKeyClienteConvenio::SetCliente(std::unique_ptr<TKeyCliente> cliente) {
    Cliente_ = std::move(cliente);
}
std::unique_ptr<TKeyClienteConvenio> TKeyClienteConvenio::Clone() const {
    return copia(*this);
}

void TKeyDependente::SetCliente(std::unique_ptr<TKeyCliente> cliente) {
    Cliente_ = std::move(cliente);
}
std::unique_ptr<TKeyDependente> TKeyDependente::Clone() const {
    return copia(*this);
}

void TKeyDependenteConvenio::SetDependente(std::unique_ptr<TKeyDependente> dependente) {
    Dependente_ = std::move(dependente);
}
std::unique_ptr<TKeyDependenteConvenio> TKeyDependenteConvenio::Clone() const {
    return copia(*this);
}

std::unique_ptr<TCliCnvBig> TCliCnvBig::Clone() const {
    return copia(*this);
}

std::unique_ptr<TZarivovLGPD_CliCnv> TZarivovLGPD_CliCnv::Clone() const {
    return copia(*this);
}

void TDependenteConvenio::SetKey(std::unique_ptr<TKeyDependenteConvenio> key) {
    Key_ = std::move(key);
}
std::unique_ptr<TDependenteConvenio> TDependenteConvenio::Clone() const {
    return copia(*this);
}

void TDependente::SetKey(std::unique_ptr<TKeyDependente> key) {
    Key_ = std::move(key);
}
std::unique_ptr<TDependente> TDependente::Clone() const {
    return copia(*this);
}

void TClienteConvenio::SetKey(std::unique_ptr<TKeyClienteConvenio> key) {
    Key_ = std::move(key);
}
std::unique_ptr<TClienteConvenio> TClienteConvenio::Clone() const {
    auto c = copia(*this);
    // The company's name and CNPJ belong to the read, not to the membership.
    c->NomeConvenio_.clear();
    c->CNPJ_.clear();
    return c;
}

void TCliente::SetKey(std::unique_ptr<TKeyCliente> key) {
    Key_ = std::move(key);
}
std::unique_ptr<TCliente> TCliente::Clone() const {
    return copia(*this);
}

std::unique_ptr<TClienteConvenio> TCliente::AtualizarConvenio(std::unique_ptr<TClienteConvenio> convenio) {
    for (auto& entrada : Convenios_) {
        // Matching compares only the agreement number, not the customer code in the key. The
        // argument must not be null.
        if (entrada->GetKey().GetConvenio() == convenio->GetKey().GetConvenio()) {
            // The membership that was in the list is destroyed here, along with its cards and
            // links.
            entrada = std::move(convenio);
            return nullptr;
        }
    }
    return convenio;
}

std::unique_ptr<TLGPDLog> Criar_LGPDLog(const QString& nome, const QString& cpfCnpj, const QString& usuario,
                                        std::int64_t codigo, const QDateTime& dataAlteracao,
                                        const QString& alteracao, const QString& descricao) {
    // Id keeps 0 and Situacao keeps 1 from the struct's defaults.
    auto log = std::make_unique<TLGPDLog>();
    log->Nome = nome;
    log->CPFCNPJ = cpfCnpj;
    log->Usuario = usuario;
    log->Codigo = codigo;
    log->DataAlteracao = dataAlteracao;
    log->Alteracao = alteracao;
    log->Descricao = descricao;
    return log;
}
