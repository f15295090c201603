#pragma once
// The in-memory objects of the customer register: the customer, its memberships in employer
// agreements, its dependents and their agreement cards, each with a key object; the
// card-administrator link and the consent status of a membership; one change-log entry; the
// options of a save. Objects own their keys, lists and links; Clone gives independent copies.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Currency.h"

// An owned object that is cloned when its owner is cloned.
template <typename T>
class TPosse {
public:
    TPosse() = default;
    TPosse(std::unique_ptr<T> p) : p_(std::move(p)) {}
    TPosse(const TPosse& o) : p_(o.p_ ? o.p_->Clone() : nullptr) {}
    TPosse& operator=(const TPosse& o) {
        if (this != &o) p_ = o.p_ ? o.p_->Clone() : nullptr;
        return *this;
    }
    TPosse(TPosse&&) noexcept = default;
    TPosse& operator=(TPosse&&) noexcept = default;
    TPosse& operator=(std::unique_ptr<T> p) {
        p_ = std::move(p);
        return *this;
    }
    T* get() const { return p_.get(); }
    T& operator*() const { return *p_; }
    T* operator->() const { return p_.get(); }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { p_.reset(); }

private:
    std::unique_ptr<T> p_;
};

// A list that owns its entries; cloning the owner clones every entry, in order.
template <typename T>
class TListaObjetos : public std::vector<std::unique_ptr<T>> {
public:
    TListaObjetos() = default;
    TListaObjetos(const TListaObjetos& o) : std::vector<std::unique_ptr<T>>() { copiar(o); }
    TListaObjetos& operator=(const TListaObjetos& o) {
        if (this != &o) {
            this->clear();
            copiar(o);
        }
        return *this;
    }
    TListaObjetos(TListaObjetos&&) noexcept = default;
    TListaObjetos& operator=(TListaObjetos&&) noexcept = default;

private:
    void copiar(const TListaObjetos& o) {
        this->reserve(o.size());
        for (const auto& e : o) this->push_back(e->Clone());
    }
};

// Get/Set pair of a plain property.
#define MRQ_PROPRIEDADE(Tipo, Nome, Padrao) \
public:                                     \
    Tipo Get##Nome() const {                \
        return Nome##_;                     \
    }                                       \
    void Set##Nome(const Tipo& valor) {     \
        Nome##_ = valor;                    \
    }                                       \
                                            \
private:                                    \
    Tipo Nome##_ = Padrao;

class TKeyCliente {
    MRQ_PROPRIEDADE(std::int64_t, Codigo, 0)
public:
    std::unique_ptr<TKeyCliente> Clone() const;
};

class TKeyClienteConvenio {
public:
    TKeyClienteConvenio() = default;
    TKeyCliente& GetCliente() const { return *Cliente_; }
    void SetCliente(std::unique_ptr<TKeyCliente> cliente);
    std::unique_ptr<TKeyClienteConvenio> Clone() const;

private:
    TPosse<TKeyCliente> Cliente_{std::make_unique<TKeyCliente>()};
    MRQ_PROPRIEDADE(std::int32_t, Convenio, 0)
};

class TKeyDependente {
public:
    TKeyDependente() = default;
    TKeyCliente& GetCliente() const { return *Cliente_; }
    void SetCliente(std::unique_ptr<TKeyCliente> cliente);
    std::unique_ptr<TKeyDependente> Clone() const;

private:
    TPosse<TKeyCliente> Cliente_{std::make_unique<TKeyCliente>()};
    MRQ_PROPRIEDADE(std::int64_t, Codigo, 0)
};

class TKeyDependenteConvenio {
    MRQ_PROPRIEDADE(std::int32_t, Convenio, 0)
public:
    TKeyDependenteConvenio() = default;
    TKeyDependente& GetDependente() const { return *Dependente_; }
    void SetDependente(std::unique_ptr<TKeyDependente> dependente);
    std::unique_ptr<TKeyDependenteConvenio> Clone() const;

private:
    TPosse<TKeyDependente> Dependente_{std::make_unique<TKeyDependente>()};
};

// Card-administrator link of a membership (clicnvbig).
class TCliCnvBig {
public:
    TCliCnvBig() = default;
    std::unique_ptr<TCliCnvBig> Clone() const;

    TPosse<TKeyClienteConvenio> Key{std::make_unique<TKeyClienteConvenio>()};
    QString CodigoAdministradora;
    QString IdEmpresa;
    QString DescricaoEmpresa;
    std::uint8_t TipoCliente = 0;
    QString Cartao;
    QString MatriculaTitular;
    Currency Limite;
};

// Data-protection consent status of a membership (zarivov_lgpd_clicnv).
class TZarivovLGPD_CliCnv {
public:
    TZarivovLGPD_CliCnv() = default;
    std::unique_ptr<TZarivovLGPD_CliCnv> Clone() const;

    TPosse<TKeyClienteConvenio> Key{std::make_unique<TKeyClienteConvenio>()};
    std::uint8_t Status = 0;
    QDateTime DataUltimaAlteracao;  // invalid = day 0
};

// A dependent's card in an agreement (clicnvdep).
class TDependenteConvenio {
public:
    TDependenteConvenio() = default;
    TKeyDependenteConvenio& GetKey() const { return *Key_; }
    void SetKey(std::unique_ptr<TKeyDependenteConvenio> key);
    std::unique_ptr<TDependenteConvenio> Clone() const;

private:
    TPosse<TKeyDependenteConvenio> Key_{std::make_unique<TKeyDependenteConvenio>()};
    MRQ_PROPRIEDADE(QString, Cartao, QString())
    MRQ_PROPRIEDADE(Currency, LimiteCredito, Currency())
    MRQ_PROPRIEDADE(QString, Informacoes, QString())
    MRQ_PROPRIEDADE(bool, Liberado, false)
};

// One dependent of a customer (cadclidep).
class TDependente {
public:
    TDependente() = default;
    TKeyDependente& GetKey() const { return *Key_; }
    void SetKey(std::unique_ptr<TKeyDependente> key);
    std::unique_ptr<TDependente> Clone() const;

private:
    TPosse<TKeyDependente> Key_{std::make_unique<TKeyDependente>()};
    MRQ_PROPRIEDADE(QString, Nome, QString())
    MRQ_PROPRIEDADE(QString, Parentesco, QString())
    MRQ_PROPRIEDADE(QString, Telefone, QString())
    MRQ_PROPRIEDADE(QString, DataNascimento, QString())
    MRQ_PROPRIEDADE(std::uint8_t, Situacao, 0)
    MRQ_PROPRIEDADE(std::int32_t, Senha, 0)
};

// A customer's membership in one agreement (clicnv).
class TClienteConvenio {
public:
    TClienteConvenio() = default;
    TKeyClienteConvenio& GetKey() const { return *Key_; }
    void SetKey(std::unique_ptr<TKeyClienteConvenio> key);
    // Read with the membership from the agreement company; a copy leaves them empty.
    void SetNomeConvenio(const QString& nome) { NomeConvenio_ = nome; }
    void SetCNPJ(const QString& cnpj) { CNPJ_ = cnpj; }
    const QString& NomeConvenio() const { return NomeConvenio_; }
    const QString& CNPJ() const { return CNPJ_; }
    TListaObjetos<TDependenteConvenio>& GetDependentes() { return Dependentes_; }
    const TListaObjetos<TDependenteConvenio>& GetDependentes() const { return Dependentes_; }
    void SetDependentes(TListaObjetos<TDependenteConvenio> lista) { Dependentes_ = std::move(lista); }
    std::unique_ptr<TClienteConvenio> Clone() const;

    TPosse<TCliCnvBig> CliCnvBig;
    TPosse<TZarivovLGPD_CliCnv> ZarivovLGPD;

private:
    TPosse<TKeyClienteConvenio> Key_{std::make_unique<TKeyClienteConvenio>()};
    QString NomeConvenio_;
    QString CNPJ_;
    TListaObjetos<TDependenteConvenio> Dependentes_;
    MRQ_PROPRIEDADE(QString, NumeroCartao, QString())
    MRQ_PROPRIEDADE(QString, Matricula, QString())
    MRQ_PROPRIEDADE(std::int32_t, Identificacao, 0)
    MRQ_PROPRIEDADE(bool, CartaoEntregue, false)
    MRQ_PROPRIEDADE(bool, BloqPBMAPrazo, false)
    MRQ_PROPRIEDADE(std::int32_t, DiaVencimento, 0)
    MRQ_PROPRIEDADE(std::int32_t, Prazo, 0)
    MRQ_PROPRIEDADE(std::int32_t, Carencia, 0)
    MRQ_PROPRIEDADE(bool, CobrarJuros, false)
    MRQ_PROPRIEDADE(Currency, LimiteCredito, Currency())
    MRQ_PROPRIEDADE(bool, JurosAtraso, false)
    MRQ_PROPRIEDADE(Currency, DescAVista, Currency())
    MRQ_PROPRIEDADE(Currency, DescAPrazo, Currency())
    MRQ_PROPRIEDADE(Currency, DescCheque, Currency())
    MRQ_PROPRIEDADE(Currency, DescCartao, Currency())
    MRQ_PROPRIEDADE(std::uint8_t, Situacao, 0)
    MRQ_PROPRIEDADE(QString, DataCadastro, QString())
    MRQ_PROPRIEDADE(QString, DataAlteracaoSituacao, QString())
    MRQ_PROPRIEDADE(QString, DataUltimaAlteracao, QString())
    MRQ_PROPRIEDADE(QString, CurvaABC, QString())
    MRQ_PROPRIEDADE(QString, DataUltimaCompra, QString())
    MRQ_PROPRIEDADE(Currency, ValorMaiorCompra, Currency())
    MRQ_PROPRIEDADE(std::int32_t, Banco, 0)
    MRQ_PROPRIEDADE(QString, Agencia, QString())
    MRQ_PROPRIEDADE(QString, ContaCorrente, QString())
    MRQ_PROPRIEDADE(QString, OperacaoConta, QString())
    MRQ_PROPRIEDADE(QString, EmpresaTrabalho, QString())
    MRQ_PROPRIEDADE(QString, EnderecoTrabalho, QString())
    MRQ_PROPRIEDADE(QString, NumeroTrabalho, QString())
    MRQ_PROPRIEDADE(std::int32_t, BairroTrabalho, 0)
    MRQ_PROPRIEDADE(QString, FoneTrabalho, QString())
    MRQ_PROPRIEDADE(QString, FuncaoTrabalho, QString())
    MRQ_PROPRIEDADE(QString, DataAdmissao, QString())
    MRQ_PROPRIEDADE(QString, Mensagem, QString())
    MRQ_PROPRIEDADE(QString, Observacao1, QString())
    MRQ_PROPRIEDADE(QString, Observacao2, QString())
    MRQ_PROPRIEDADE(bool, BloquearSistemaFidelidade, false)
    MRQ_PROPRIEDADE(std::int32_t, CidadeTrabalho, 0)
    MRQ_PROPRIEDADE(std::uint8_t, IntegracaoFidelidade, 0)
    MRQ_PROPRIEDADE(std::int32_t, ColaboradorFidelizouMarka, 0)
    MRQ_PROPRIEDADE(bool, CopiaEndereco, false)
    MRQ_PROPRIEDADE(bool, CopiaCPF, false)
    MRQ_PROPRIEDADE(bool, CopiaRG, false)
    MRQ_PROPRIEDADE(bool, LiberarCobrancaTE, false)
    MRQ_PROPRIEDADE(std::int32_t, FilialGravouCadastro, 0)
    MRQ_PROPRIEDADE(QString, UsuarioGravouCadastro, QString())
    MRQ_PROPRIEDADE(bool, ExigirVinculoCPFCNPJConvenio, true)
    MRQ_PROPRIEDADE(std::uint8_t, PraticarMenorPreco, 2)
};

// One customer (cadcli with its references and flags).
class TCliente {
public:
    TCliente() = default;
    TKeyCliente& GetKey() const { return *Key_; }
    void SetKey(std::unique_ptr<TKeyCliente> key);
    TListaObjetos<TClienteConvenio>& GetConvenios() { return Convenios_; }
    const TListaObjetos<TClienteConvenio>& GetConvenios() const { return Convenios_; }
    void SetConvenios(TListaObjetos<TClienteConvenio> lista) { Convenios_ = std::move(lista); }
    TListaObjetos<TDependente>& GetDependentes() { return Dependentes_; }
    const TListaObjetos<TDependente>& GetDependentes() const { return Dependentes_; }
    void SetDependentes(TListaObjetos<TDependente> lista) { Dependentes_ = std::move(lista); }
    std::unique_ptr<TCliente> Clone() const;
    // Puts the membership in place of the first one of the same agreement (the list takes it);
    // with no such agreement the list is unchanged and the argument is handed back.
    std::unique_ptr<TClienteConvenio> AtualizarConvenio(std::unique_ptr<TClienteConvenio> convenio);

    // State of the customer's city, read together with the customer.
    QString CidadeUF;

private:
    TPosse<TKeyCliente> Key_{std::make_unique<TKeyCliente>()};
    TListaObjetos<TClienteConvenio> Convenios_;
    TListaObjetos<TDependente> Dependentes_;
    MRQ_PROPRIEDADE(QString, Nome, QString())
    MRQ_PROPRIEDADE(QString, Endereco, QString())
    MRQ_PROPRIEDADE(QString, EnderecoNum, QString())
    MRQ_PROPRIEDADE(std::int32_t, Cidade, 0)
    MRQ_PROPRIEDADE(std::int32_t, Bairro, 0)
    MRQ_PROPRIEDADE(QString, Complemento, QString())
    MRQ_PROPRIEDADE(QString, Proximo, QString())
    MRQ_PROPRIEDADE(QString, CEP, QString())
    MRQ_PROPRIEDADE(QString, Telefone, QString())
    MRQ_PROPRIEDADE(QString, Celular, QString())
    MRQ_PROPRIEDADE(QString, Email1, QString())
    MRQ_PROPRIEDADE(QString, Email2, QString())
    MRQ_PROPRIEDADE(QString, Email3, QString())
    MRQ_PROPRIEDADE(QString, Email4, QString())
    MRQ_PROPRIEDADE(QString, Email5, QString())
    MRQ_PROPRIEDADE(QString, DataNascimento, QString())
    MRQ_PROPRIEDADE(QString, Naturalidade, QString())
    MRQ_PROPRIEDADE(std::uint8_t, Sexo, 0)
    MRQ_PROPRIEDADE(QString, CPFCNPJ, QString())
    MRQ_PROPRIEDADE(QString, NumeroDoc, QString())
    MRQ_PROPRIEDADE(std::int32_t, TipoDocumento, 1)
    MRQ_PROPRIEDADE(QString, OrgaoExp, QString())
    MRQ_PROPRIEDADE(QString, DocumentoUF, QString())
    MRQ_PROPRIEDADE(QString, InscricaoEstadual, QString())
    MRQ_PROPRIEDADE(std::uint8_t, TipoContribuinte, 1)
    MRQ_PROPRIEDADE(QString, Suframa, QString())
    MRQ_PROPRIEDADE(std::int32_t, Senha, 0)
    MRQ_PROPRIEDADE(QString, NomePai, QString())
    MRQ_PROPRIEDADE(QString, NomeMae, QString())
    MRQ_PROPRIEDADE(std::uint8_t, EstadoCivil, 0)
    MRQ_PROPRIEDADE(QString, Conjuge, QString())
    MRQ_PROPRIEDADE(QString, DataNascConjuge, QString())
    MRQ_PROPRIEDADE(Currency, RendaFamiliar, Currency())
    MRQ_PROPRIEDADE(bool, CasaPropria, false)
    MRQ_PROPRIEDADE(std::int32_t, TempoResidencia, 0)
    MRQ_PROPRIEDADE(QString, Referencia1, QString())
    MRQ_PROPRIEDADE(QString, Referencia2, QString())
    MRQ_PROPRIEDADE(QString, Referencia3, QString())
    MRQ_PROPRIEDADE(QString, Referencia4, QString())
    MRQ_PROPRIEDADE(bool, SPC, false)
    MRQ_PROPRIEDADE(bool, NaoLigarPosVenda, false)
    MRQ_PROPRIEDADE(std::int32_t, ContaContabil, 0)
    MRQ_PROPRIEDADE(std::int32_t, Pontuacao, 0)
    MRQ_PROPRIEDADE(std::int32_t, Beneficio, 0)
    MRQ_PROPRIEDADE(std::int32_t, Controle, 0)
    MRQ_PROPRIEDADE(std::int32_t, Vendedor, 0)
    MRQ_PROPRIEDADE(bool, ISSRetidoNFSe, false)
    MRQ_PROPRIEDADE(bool, TermoAssinado, false)
    MRQ_PROPRIEDADE(bool, Anonimizado, false)
};

// One entry of the customer change log (cliupdlog).
struct TLGPDLog {
    std::int64_t Codigo = 0;
    std::int32_t Id = 0;  // below 1: the writer takes the next free number
    QString Nome;
    QString CPFCNPJ;
    QDateTime DataAlteracao;
    QString Usuario;
    QString Alteracao;
    QString Descricao;
    std::uint8_t Situacao = 1;
};

std::unique_ptr<TLGPDLog> Criar_LGPDLog(const QString& nome, const QString& cpfCnpj, const QString& usuario,
                                        std::int64_t codigo, const QDateTime& dataAlteracao,
                                        const QString& alteracao, const QString& descricao);

// Options of a save.
class TParametrosInsertUpdate {
public:
    bool GetExigirEndereco() const { return ExigirEndereco_; }
    bool GetExigirDadosDocumento() const { return ExigirDadosDocumento_; }
    bool IgnorarValidacao = false;

private:
    bool ExigirEndereco_ = true;
    bool ExigirDadosDocumento_ = true;
};
