#pragma once
// Entry point of the customer register for the rest of the module: reads and searches through
// the data access, validates a customer by the register's rules before saving it, and (with
// collection on) keeps every object that passes through it alive as long as itself.
// A failed rule raises EGenericException with the code of the failed item as its payload.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "customers/Cliente.h"
#include "customers/ClienteDAO.h"
#include "customers/ClienteUtil.h"

// Codes of the failed items.
enum : int {
    CLI_ERRO_NOME = 1,
    CLI_ERRO_CONVENIO = 2,
    CLI_ERRO_CIDADE = 3,
    CLI_ERRO_BAIRRO = 4,
    CLI_ERRO_CPFCNPJ = 5,
    CLI_ERRO_ENDERECO = 6,
    CLI_ERRO_NUMERO = 7,
    CLI_ERRO_NASCIMENTO = 8,
    CLI_ERRO_DOCUMENTO = 9,
    CLI_ERRO_UF_DOCUMENTO = 10,
    CLI_ERRO_SUFRAMA = 11,
    CLI_ERRO_NASCIMENTO_CONJUGE = 12,
    CLI_ERRO_MATRICULA = 13,
    CLI_ERRO_FECHAMENTO_PRAZO = 14,
    CLI_ERRO_DATA_CADASTRO = 15,
    CLI_ERRO_ULTIMA_COMPRA = 16,
    CLI_ERRO_ADMISSAO = 17,
    CLI_ERRO_CPF_VARIOS_CADASTROS = 21
};

class TClienteCTRL {
public:
    TClienteCTRL(int canal, bool coletarObjetos);
    ~TClienteCTRL();
    TClienteCTRL(const TClienteCTRL&) = delete;
    TClienteCTRL& operator=(const TClienteCTRL&) = delete;

    // Keeps the object until the controller goes (once per object), when collection is on.
    void AddToGarbageCollector(std::shared_ptr<void> objeto);
    int QtdeColetados() const { return static_cast<int>(coletados_.size()); }

    void InsertUpdate(const std::shared_ptr<TCliente>& cliente,
                      const std::shared_ptr<TParametrosInsertUpdate>& opcoes);
    std::shared_ptr<TCliente> Retrieve(const std::shared_ptr<TKeyCliente>& key);
    std::shared_ptr<TListaObjetos<TCliente>> Search(const std::shared_ptr<TFilterCliente>& filtro);
    bool Existe_Senha_Informada_Cliente(const TKeyCliente& key);
    bool EditouCPF_CNPJ(const QString& cpfCnpj, std::int64_t codigo);
    void Validate(TCliente& cliente, const TParametrosInsertUpdate& opcoes);

    TClienteDAO& DAO() { return *dao_; }

private:
    void ValidaCPFCNPJ(TCliente& cliente);
    void ValidaConvenios(TCliente& cliente);

    int canal_;
    std::unique_ptr<TClienteDAO> dao_;
    std::vector<std::shared_ptr<void>> coletados_;
    bool usarColetor_;
};
