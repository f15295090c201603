#pragma once
// Data access of the customer register: one customer with its memberships by code, the customers
// that match a search filter, the mapping of a result row to the register's objects, and two
// single-value questions of the validation. Every statement runs on the object's query channel
// and every value a caller types is bound as a parameter.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "customers/Cliente.h"

class TFilterCliente;
namespace MapaLinha {
template <typename E>
struct Tabela;
template <typename E>
struct Acesso;
}

class TClienteDAO {
public:
    explicit TClienteDAO(int canal);

    // The customer with its memberships (situation 9 left out), dependents and references; none
    // when it has no membership left, its city or agreement is missing, or it is anonymised.
    std::unique_ptr<TCliente> Retrieve(const TKeyCliente& key);
    // Every customer matching the filter, each with the memberships of its consecutive rows.
    std::unique_ptr<TListaObjetos<TCliente>> Search(const TFilterCliente& filtro);

    std::unique_ptr<TCliente> TableCliente(bool lerDependentes);
    std::unique_ptr<TClienteConvenio> TableToClienteConvenio(bool lerDependentes, bool lerCliCnvBig,
                                                             bool lerEmpresa, bool lerConsentimento);
    static TListaObjetos<TDependente> TableToDependentesCliente(const TKeyCliente& key, const QString& texto);
    static TListaObjetos<TDependenteConvenio> TableToDependentesConvenio(const TKeyClienteConvenio& key,
                                                                         const QString& texto);

    bool Existe_Senha_Informada_Cliente(const TKeyCliente& key);
    // True when the stored CPF/CNPJ of the customer has other digits than the given text.
    bool EditouCPF_CNPJ(const QString& cpfCnpj, std::int64_t codigo);

    // ---- writing (inside the caller's transaction) ----
    // Writes the customer with its dependents, memberships, references and flags, the change log
    // of every changed labelled item, the trail of the traced items and the integration pendency.
    void InsertUpdate(TCliente& cliente);
    std::int64_t GetNewKeyCliente();
    static bool NotTheSame(const QString& antigo, const QString& novo) { return antigo != novo; }
    void AddUpdateLog(TLGPDLog& log);
    void Gravar_Rastro(const QString& valorAntigo, std::uint8_t campo, std::int64_t codigo);
    void InsertUpdate_Referencias(const TCliente& cliente);
    void InsertUpdate_Cadcli2(const TCliente& cliente);

    void InsertUpdate_Dependentes(TDependente& dependente, const TCliente& anterior, const QString& nome,
                                  const QString& cpfCnpj);
    std::int32_t GetNewKeyDependente(const TKeyDependente& key);
    void InsertUpdate_Convenio(TClienteConvenio& convenio, const TListaObjetos<TDependente>& dependentes,
                               const TCliente& anterior, const QString& nome, const QString& cpfCnpj);
    static QString Format_Matricula(const TClienteConvenio& convenio);
    void InsertUpdate_DependentesConvenio(TDependenteConvenio& cartao, const TKeyClienteConvenio& key,
                                          const TClienteConvenio& anterior);
    void InsertUpdate_CliCnvBig(const TCliCnvBig& big);
    void InsertUpdate_CliCnvZarivovLGPD(const TZarivovLGPD_CliCnv& lgpd);

    // The columns of the card-administrator link (clicnvbig) but its key, read and written alike.
    static const MapaLinha::Tabela<TCliCnvBig>& TabelaCliCnvBig();
    // The columns of the consent of a membership (zarivov_lgpd_clicnv) but its key.
    static const MapaLinha::Tabela<TZarivovLGPD_CliCnv>& TabelaConsentimento();
    // The columns of the customer (cadcli) and of a membership (clicnv) as the save writes them;
    // those a read gives back name their setters.
    static const std::vector<MapaLinha::Acesso<TCliente>>& TabelaCadcli();
    static const std::vector<MapaLinha::Acesso<TCliente>>& TabelaCadcli2();
    static const std::vector<MapaLinha::Acesso<TClienteConvenio>>& TabelaClicnv();

    int Canal() const { return canal_; }
    // The text of the last statement built.
    const QString& SQL() const { return sql_; }

private:
    // The stored state of the customer by its key, whatever the situation of its memberships, its
    // city, agreement or anonymisation: what a save compares with.
    std::unique_ptr<TCliente> RetrieveAnterior(const TKeyCliente& key);
    // The steps of InsertUpdate, run all or nothing.
    void GravaCliente(TCliente& cliente);
    static QString SQL_Cliente(bool filtrado);
    void Loga(const QString& rotulo, const QString& antigo, const QString& novo);

    int canal_;
    QString sql_;
    // Context of the save in progress: whose change log entries are being written.
    struct Contexto {
        QString usuario;
        std::int32_t filial = 0;
        QDateTime dia;
        std::int64_t codigo = 0;
        QString nome;
        QString cpfCnpj;
    } contexto_;
};
