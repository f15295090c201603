/*
 * Ownership runs through two wrappers: TPosse holds one owned object and TListaObjetos a vector of
 * owned entries, and both copy by calling the element's Clone. That makes each class's implicit
 * copy constructor deep, which every Clone relies on; moves hand the pointers over without
 * cloning. Every key member starts as a fresh object, so the GetKey and GetCliente references are
 * valid unless a setter is given null, while CliCnvBig and ZarivovLGPD start empty. Keys nest: a
 * dependent card's key holds a dependent key, which holds its own customer key, none shared with
 * the customer's.
 */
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
    // Starts empty; operator* and operator-> must not be used until a pointer is set.
    TPosse() = default;
    // Not explicit, so members can be initialised straight from std::make_unique, as every key
    // member below is.
    TPosse(std::unique_ptr<T> p) : p_(std::move(p)) {}
    // Copying calls T::Clone, so T must provide one whose result converts to std::unique_ptr<T>.
    // An empty source gives an empty copy.
    TPosse(const TPosse& o) : p_(o.p_ ? o.p_->Clone() : nullptr) {}
    TPosse& operator=(const TPosse& o) {
        // A fresh clone replaces and destroys the object held before. The self check skips a
        // needless clone.
        if (this != &o) p_ = o.p_ ? o.p_->Clone() : nullptr;
        return *this;
    }
    // Moves transfer the pointer and leave the source empty.
    TPosse(TPosse&&) noexcept = default;
    TPosse& operator=(TPosse&&) noexcept = default;
    // Takes ownership of p and destroys what was held; passing null leaves the wrapper empty.
    TPosse& operator=(std::unique_ptr<T> p) {
        p_ = std::move(p);
        return *this;
    }
    // Constness is shallow: a const TPosse still hands out a non-const T. That is how the const
    // GetKey and GetCliente methods return mutable references.
    T* get() const { return p_.get(); }
    // No null check: dereferencing an empty TPosse is undefined.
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
    // Inherits the vector, so push_back, erase, iteration and the rest stay available, and erased
    // entries are destroyed. The vector's own copy is deleted because std::unique_ptr cannot be
    // copied, so the copy operations here supply one.
    TListaObjetos() = default;
    // The base starts empty and copiar fills it.
    TListaObjetos(const TListaObjetos& o) : std::vector<std::unique_ptr<T>>() { copiar(o); }
    TListaObjetos& operator=(const TListaObjetos& o) {
        // The self check matters: clear() would otherwise empty the source before it is copied.
        if (this != &o) {
            this->clear();
            copiar(o);
        }
        return *this;
    }
    // Moves keep the same entry objects, without cloning.
    TListaObjetos(TListaObjetos&&) noexcept = default;
    TListaObjetos& operator=(TListaObjetos&&) noexcept = default;

private:
    void copiar(const TListaObjetos& o) {
        // Reserving first makes copying n entries a single allocation. Example: copying three
        // memberships makes three Clone calls and pushes the results in the same order.
        this->reserve(o.size());
        // Every entry must be non-null, since Clone is called through it.
        for (const auto& e : o) this->push_back(e->Clone());
    }
};

class TKeyCliente {
public:
    // The customer code, held in 64 bits, unlike the 32-bit agreement numbers.
    std::int64_t GetCodigo() const { return Codigo_; }
    void SetCodigo(const std::int64_t& valor) { Codigo_ = valor; }
    // The copy has the same code as this key.
    std::unique_ptr<TKeyCliente> Clone() const;

private:
    std::int64_t Codigo_ = 0;
};

class TKeyClienteConvenio {
public:
    TKeyClienteConvenio() = default;
    // Returns a reference into the owned key. Changes through it alter this object, and the
    // reference dangles once SetCliente replaces the key.
    TKeyCliente& GetCliente() const { return *Cliente_; }
    void SetCliente(std::unique_ptr<TKeyCliente> cliente);
    std::unique_ptr<TKeyClienteConvenio> Clone() const;

private:
    // A TKeyCliente of its own, not shared with any TCliente. Changing a customer's code does not
    // reach memberships already built.
    TPosse<TKeyCliente> Cliente_{std::make_unique<TKeyCliente>()};

public:
    // The agreement number. TCliente::AtualizarConvenio matches memberships by this value alone.
    std::int32_t GetConvenio() const { return Convenio_; }
    void SetConvenio(const std::int32_t& valor) { Convenio_ = valor; }

private:
    std::int32_t Convenio_ = 0;
};

class TKeyDependente {
public:
    TKeyDependente() = default;
    // Follows the same rules as TKeyClienteConvenio::GetCliente: a reference into an owned key,
    // valid until SetCliente replaces it.
    TKeyCliente& GetCliente() const { return *Cliente_; }
    void SetCliente(std::unique_ptr<TKeyCliente> cliente);
    std::unique_ptr<TKeyDependente> Clone() const;

private:
    TPosse<TKeyCliente> Cliente_{std::make_unique<TKeyCliente>()};

public:
    // The dependent's own code, kept next to the owning customer's code.
    std::int64_t GetCodigo() const { return Codigo_; }
    void SetCodigo(const std::int64_t& valor) { Codigo_ = valor; }

private:
    std::int64_t Codigo_ = 0;
};

class TKeyDependenteConvenio {
public:
    TKeyDependenteConvenio() = default;
    std::int32_t GetConvenio() const { return Convenio_; }
    void SetConvenio(const std::int32_t& valor) { Convenio_ = valor; }
    // Leads through the dependent key to its customer key; cloning this key copies all three
    // levels.
    TKeyDependente& GetDependente() const { return *Dependente_; }
    void SetDependente(std::unique_ptr<TKeyDependente> dependente);
    std::unique_ptr<TKeyDependenteConvenio> Clone() const;

private:
    std::int32_t Convenio_ = 0;
    // Starts with a fresh dependent key whose customer key is also fresh, so both codes begin at
    // 0.
    TPosse<TKeyDependente> Dependente_{std::make_unique<TKeyDependente>()};
};

// Card-administrator link of a membership (clicnvbig).
class TCliCnvBig {
public:
    TCliCnvBig() = default;
    std::unique_ptr<TCliCnvBig> Clone() const;

    // Public and reassignable directly, since TPosse accepts a std::unique_ptr. Assigning null
    // leaves Key empty, and later dereferences of Key are undefined.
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

    // Same rules as TCliCnvBig::Key: public, starts as a fresh key, must not be set to null before
    // use.
    TPosse<TKeyClienteConvenio> Key{std::make_unique<TKeyClienteConvenio>()};
    std::uint8_t Status = 0;
    QDateTime DataUltimaAlteracao;  // invalid = day 0
};

// A dependent's card in an agreement (clicnvdep).
class TDependenteConvenio {
public:
    TDependenteConvenio() = default;
    // Worked example: cloning one TDependenteConvenio creates four objects: the card, its key, the
    // dependent key and the customer key.
    TKeyDependenteConvenio& GetKey() const { return *Key_; }
    void SetKey(std::unique_ptr<TKeyDependenteConvenio> key);
    std::unique_ptr<TDependenteConvenio> Clone() const;

private:
    TPosse<TKeyDependenteConvenio> Key_{std::make_unique<TKeyDependenteConvenio>()};

public:
    // Getters return copies of the fields; changes go through the setters.
    QString GetCartao() const { return Cartao_; }
    void SetCartao(const QString& valor) { Cartao_ = valor; }
    Currency GetLimiteCredito() const { return LimiteCredito_; }
    void SetLimiteCredito(const Currency& valor) { LimiteCredito_ = valor; }
    QString GetInformacoes() const { return Informacoes_; }
    void SetInformacoes(const QString& valor) { Informacoes_ = valor; }
    bool GetLiberado() const { return Liberado_; }
    void SetLiberado(const bool& valor) { Liberado_ = valor; }

private:
    QString Cartao_;
    Currency LimiteCredito_;
    QString Informacoes_;
    // A card starts not released.
    bool Liberado_ = false;
};

// One dependent of a customer (cadclidep).
class TDependente {
public:
    TDependente() = default;
    // A reference into the owned key, valid until SetKey replaces it; changes through it alter
    // this dependent.
    TKeyDependente& GetKey() const { return *Key_; }
    void SetKey(std::unique_ptr<TKeyDependente> key);
    std::unique_ptr<TDependente> Clone() const;

private:
    TPosse<TKeyDependente> Key_{std::make_unique<TKeyDependente>()};

public:
    QString GetNome() const { return Nome_; }
    void SetNome(const QString& valor) { Nome_ = valor; }
    QString GetParentesco() const { return Parentesco_; }
    void SetParentesco(const QString& valor) { Parentesco_ = valor; }
    QString GetTelefone() const { return Telefone_; }
    void SetTelefone(const QString& valor) { Telefone_ = valor; }
    QString GetDataNascimento() const { return DataNascimento_; }
    // Birth date kept as text; nothing in this class checks its format.
    void SetDataNascimento(const QString& valor) { DataNascimento_ = valor; }
    std::uint8_t GetSituacao() const { return Situacao_; }
    void SetSituacao(const std::uint8_t& valor) { Situacao_ = valor; }
    // The dependent's password is held as a number, apart from the customer's own Senha.
    std::int32_t GetSenha() const { return Senha_; }
    void SetSenha(const std::int32_t& valor) { Senha_ = valor; }

private:
    QString Nome_;
    QString Parentesco_;
    QString Telefone_;
    QString DataNascimento_;
    std::uint8_t Situacao_ = 0;
    std::int32_t Senha_ = 0;
};

// A customer's membership in one agreement (clicnv).
class TClienteConvenio {
public:
    TClienteConvenio() = default;
    // A reference into the owned key, valid until SetKey replaces it. Its customer key is a
    // separate object from the customer's own key.
    TKeyClienteConvenio& GetKey() const { return *Key_; }
    void SetKey(std::unique_ptr<TKeyClienteConvenio> key);
    // Read with the membership from the agreement company; a copy leaves them empty.
    void SetNomeConvenio(const QString& nome) { NomeConvenio_ = nome; }
    void SetCNPJ(const QString& cnpj) { CNPJ_ = cnpj; }
    const QString& NomeConvenio() const { return NomeConvenio_; }
    const QString& CNPJ() const { return CNPJ_; }
    // The non-const overload allows adding, removing and editing cards in place; removed cards are
    // destroyed.
    TListaObjetos<TDependenteConvenio>& GetDependentes() { return Dependentes_; }
    const TListaObjetos<TDependenteConvenio>& GetDependentes() const { return Dependentes_; }
    // Takes the list by value: passing a named list clones every card, passing it with std::move
    // hands them over.
    void SetDependentes(TListaObjetos<TDependenteConvenio> lista) { Dependentes_ = std::move(lista); }
    std::unique_ptr<TClienteConvenio> Clone() const;

    // These two start empty, unlike the key. Check them with operator bool before dereferencing,
    // and Clone copies them only when set.
    TPosse<TCliCnvBig> CliCnvBig;
    TPosse<TZarivovLGPD_CliCnv> ZarivovLGPD;

private:
    TPosse<TKeyClienteConvenio> Key_{std::make_unique<TKeyClienteConvenio>()};
    QString NomeConvenio_;
    QString CNPJ_;
    // Cards owned by this membership, which is why cloning a membership clones its cards in order.
    TListaObjetos<TDependenteConvenio> Dependentes_;

public:
    QString GetNumeroCartao() const { return NumeroCartao_; }
    void SetNumeroCartao(const QString& valor) { NumeroCartao_ = valor; }
    QString GetMatricula() const { return Matricula_; }
    void SetMatricula(const QString& valor) { Matricula_ = valor; }
    std::int32_t GetIdentificacao() const { return Identificacao_; }
    void SetIdentificacao(const std::int32_t& valor) { Identificacao_ = valor; }
    bool GetCartaoEntregue() const { return CartaoEntregue_; }
    void SetCartaoEntregue(const bool& valor) { CartaoEntregue_ = valor; }
    bool GetBloqPBMAPrazo() const { return BloqPBMAPrazo_; }
    void SetBloqPBMAPrazo(const bool& valor) { BloqPBMAPrazo_ = valor; }
    std::int32_t GetDiaVencimento() const { return DiaVencimento_; }
    void SetDiaVencimento(const std::int32_t& valor) { DiaVencimento_ = valor; }
    std::int32_t GetPrazo() const { return Prazo_; }
    void SetPrazo(const std::int32_t& valor) { Prazo_ = valor; }
    std::int32_t GetCarencia() const { return Carencia_; }
    void SetCarencia(const std::int32_t& valor) { Carencia_ = valor; }
    bool GetCobrarJuros() const { return CobrarJuros_; }
    void SetCobrarJuros(const bool& valor) { CobrarJuros_ = valor; }
    Currency GetLimiteCredito() const { return LimiteCredito_; }
    void SetLimiteCredito(const Currency& valor) { LimiteCredito_ = valor; }
    bool GetJurosAtraso() const { return JurosAtraso_; }
    void SetJurosAtraso(const bool& valor) { JurosAtraso_ = valor; }
    Currency GetDescAVista() const { return DescAVista_; }
    void SetDescAVista(const Currency& valor) { DescAVista_ = valor; }
    Currency GetDescAPrazo() const { return DescAPrazo_; }
    void SetDescAPrazo(const Currency& valor) { DescAPrazo_ = valor; }
    Currency GetDescCheque() const { return DescCheque_; }
    void SetDescCheque(const Currency& valor) { DescCheque_ = valor; }
    Currency GetDescCartao() const { return DescCartao_; }
    void SetDescCartao(const Currency& valor) { DescCartao_ = valor; }
    std::uint8_t GetSituacao() const { return Situacao_; }
    void SetSituacao(const std::uint8_t& valor) { Situacao_ = valor; }
    QString GetDataCadastro() const { return DataCadastro_; }
    void SetDataCadastro(const QString& valor) { DataCadastro_ = valor; }
    QString GetDataAlteracaoSituacao() const { return DataAlteracaoSituacao_; }
    void SetDataAlteracaoSituacao(const QString& valor) { DataAlteracaoSituacao_ = valor; }
    QString GetDataUltimaAlteracao() const { return DataUltimaAlteracao_; }
    void SetDataUltimaAlteracao(const QString& valor) { DataUltimaAlteracao_ = valor; }
    QString GetCurvaABC() const { return CurvaABC_; }
    void SetCurvaABC(const QString& valor) { CurvaABC_ = valor; }
    QString GetDataUltimaCompra() const { return DataUltimaCompra_; }
    void SetDataUltimaCompra(const QString& valor) { DataUltimaCompra_ = valor; }
    Currency GetValorMaiorCompra() const { return ValorMaiorCompra_; }
    void SetValorMaiorCompra(const Currency& valor) { ValorMaiorCompra_ = valor; }
    std::int32_t GetBanco() const { return Banco_; }
    void SetBanco(const std::int32_t& valor) { Banco_ = valor; }
    QString GetAgencia() const { return Agencia_; }
    void SetAgencia(const QString& valor) { Agencia_ = valor; }
    QString GetContaCorrente() const { return ContaCorrente_; }
    void SetContaCorrente(const QString& valor) { ContaCorrente_ = valor; }
    QString GetOperacaoConta() const { return OperacaoConta_; }
    void SetOperacaoConta(const QString& valor) { OperacaoConta_ = valor; }
    QString GetEmpresaTrabalho() const { return EmpresaTrabalho_; }
    void SetEmpresaTrabalho(const QString& valor) { EmpresaTrabalho_ = valor; }
    QString GetEnderecoTrabalho() const { return EnderecoTrabalho_; }
    void SetEnderecoTrabalho(const QString& valor) { EnderecoTrabalho_ = valor; }
    QString GetNumeroTrabalho() const { return NumeroTrabalho_; }
    void SetNumeroTrabalho(const QString& valor) { NumeroTrabalho_ = valor; }
    std::int32_t GetBairroTrabalho() const { return BairroTrabalho_; }
    void SetBairroTrabalho(const std::int32_t& valor) { BairroTrabalho_ = valor; }
    QString GetFoneTrabalho() const { return FoneTrabalho_; }
    void SetFoneTrabalho(const QString& valor) { FoneTrabalho_ = valor; }
    QString GetFuncaoTrabalho() const { return FuncaoTrabalho_; }
    void SetFuncaoTrabalho(const QString& valor) { FuncaoTrabalho_ = valor; }
    QString GetDataAdmissao() const { return DataAdmissao_; }
    void SetDataAdmissao(const QString& valor) { DataAdmissao_ = valor; }
    QString GetMensagem() const { return Mensagem_; }
    void SetMensagem(const QString& valor) { Mensagem_ = valor; }
    QString GetObservacao1() const { return Observacao1_; }
    void SetObservacao1(const QString& valor) { Observacao1_ = valor; }
    QString GetObservacao2() const { return Observacao2_; }
    void SetObservacao2(const QString& valor) { Observacao2_ = valor; }
    bool GetBloquearSistemaFidelidade() const { return BloquearSistemaFidelidade_; }
    void SetBloquearSistemaFidelidade(const bool& valor) { BloquearSistemaFidelidade_ = valor; }
    std::int32_t GetCidadeTrabalho() const { return CidadeTrabalho_; }
    void SetCidadeTrabalho(const std::int32_t& valor) { CidadeTrabalho_ = valor; }
    std::uint8_t GetIntegracaoFidelidade() const { return IntegracaoFidelidade_; }
    void SetIntegracaoFidelidade(const std::uint8_t& valor) { IntegracaoFidelidade_ = valor; }
    std::int32_t GetColaboradorFidelizouMarka() const { return ColaboradorFidelizouMarka_; }
    void SetColaboradorFidelizouMarka(const std::int32_t& valor) { ColaboradorFidelizouMarka_ = valor; }
    bool GetCopiaEndereco() const { return CopiaEndereco_; }
    void SetCopiaEndereco(const bool& valor) { CopiaEndereco_ = valor; }
    bool GetCopiaCPF() const { return CopiaCPF_; }
    void SetCopiaCPF(const bool& valor) { CopiaCPF_ = valor; }
    bool GetCopiaRG() const { return CopiaRG_; }
    void SetCopiaRG(const bool& valor) { CopiaRG_ = valor; }
    bool GetLiberarCobrancaTE() const { return LiberarCobrancaTE_; }
    void SetLiberarCobrancaTE(const bool& valor) { LiberarCobrancaTE_ = valor; }
    std::int32_t GetFilialGravouCadastro() const { return FilialGravouCadastro_; }
    void SetFilialGravouCadastro(const std::int32_t& valor) { FilialGravouCadastro_ = valor; }
    QString GetUsuarioGravouCadastro() const { return UsuarioGravouCadastro_; }
    void SetUsuarioGravouCadastro(const QString& valor) { UsuarioGravouCadastro_ = valor; }
    bool GetExigirVinculoCPFCNPJConvenio() const { return ExigirVinculoCPFCNPJConvenio_; }
    void SetExigirVinculoCPFCNPJConvenio(const bool& valor) { ExigirVinculoCPFCNPJConvenio_ = valor; }
    std::uint8_t GetPraticarMenorPreco() const { return PraticarMenorPreco_; }
    void SetPraticarMenorPreco(const std::uint8_t& valor) { PraticarMenorPreco_ = valor; }

private:
    // The membership's card number is separate from TCliCnvBig::Cartao and from the dependents'
    // cards.
    QString NumeroCartao_;
    QString Matricula_;
    std::int32_t Identificacao_ = 0;
    bool CartaoEntregue_ = false;
    bool BloqPBMAPrazo_ = false;
    std::int32_t DiaVencimento_ = 0;
    std::int32_t Prazo_ = 0;
    std::int32_t Carencia_ = 0;
    bool CobrarJuros_ = false;
    Currency LimiteCredito_;
    bool JurosAtraso_ = false;
    Currency DescAVista_;
    Currency DescAPrazo_;
    Currency DescCheque_;
    Currency DescCartao_;
    std::uint8_t Situacao_ = 0;
    // These dates are kept as text; nothing here parses or checks them.
    QString DataCadastro_;
    QString DataAlteracaoSituacao_;
    QString DataUltimaAlteracao_;
    QString CurvaABC_;
    QString DataUltimaCompra_;
    Currency ValorMaiorCompra_;
    std::int32_t Banco_ = 0;
    QString Agencia_;
    QString ContaCorrente_;
    QString OperacaoConta_;
    QString EmpresaTrabalho_;
    QString EnderecoTrabalho_;
    QString NumeroTrabalho_;
    std::int32_t BairroTrabalho_ = 0;
    QString FoneTrabalho_;
    QString FuncaoTrabalho_;
    QString DataAdmissao_;
    QString Mensagem_;
    QString Observacao1_;
    QString Observacao2_;
    bool BloquearSistemaFidelidade_ = false;
    std::int32_t CidadeTrabalho_ = 0;
    std::uint8_t IntegracaoFidelidade_ = 0;
    std::int32_t ColaboradorFidelizouMarka_ = 0;
    bool CopiaEndereco_ = false;
    bool CopiaCPF_ = false;
    bool CopiaRG_ = false;
    bool LiberarCobrancaTE_ = false;
    std::int32_t FilialGravouCadastro_ = 0;
    QString UsuarioGravouCadastro_;
    // Starts true, unlike every other flag of this class.
    bool ExigirVinculoCPFCNPJConvenio_ = true;
    // Starts at 2 rather than 0, unlike the other byte codes here.
    std::uint8_t PraticarMenorPreco_ = 2;
};

// One customer (cadcli with its references and flags).
class TCliente {
public:
    TCliente() = default;
    // A reference into the owned key, valid until SetKey replaces it. Memberships and dependents
    // hold their own customer keys, so changing this code does not reach them.
    TKeyCliente& GetKey() const { return *Key_; }
    void SetKey(std::unique_ptr<TKeyCliente> key);
    TListaObjetos<TClienteConvenio>& GetConvenios() { return Convenios_; }
    const TListaObjetos<TClienteConvenio>& GetConvenios() const { return Convenios_; }
    // Takes the list by value: a named list is cloned entry by entry, a moved one is taken as it
    // is.
    void SetConvenios(TListaObjetos<TClienteConvenio> lista) { Convenios_ = std::move(lista); }
    TListaObjetos<TDependente>& GetDependentes() { return Dependentes_; }
    const TListaObjetos<TDependente>& GetDependentes() const { return Dependentes_; }
    void SetDependentes(TListaObjetos<TDependente> lista) { Dependentes_ = std::move(lista); }
    // The copy has every membership, card, dependent and link cloned, but each membership loses
    // its company name and CNPJ.
    std::unique_ptr<TCliente> Clone() const;
    // Puts the membership in place of the first one of the same agreement (the list takes it);
    // with no such agreement the list is unchanged and the argument is handed back.
    std::unique_ptr<TClienteConvenio> AtualizarConvenio(std::unique_ptr<TClienteConvenio> convenio);

    // State of the customer's city, read together with the customer.
    QString CidadeUF;

private:
    TPosse<TKeyCliente> Key_{std::make_unique<TKeyCliente>()};
    // Dependents' agreement cards live under the memberships in Convenios_, not under TDependente
    // in Dependentes_.
    TListaObjetos<TClienteConvenio> Convenios_;
    TListaObjetos<TDependente> Dependentes_;

public:
    QString GetNome() const { return Nome_; }
    void SetNome(const QString& valor) { Nome_ = valor; }
    QString GetEndereco() const { return Endereco_; }
    void SetEndereco(const QString& valor) { Endereco_ = valor; }
    QString GetEnderecoNum() const { return EnderecoNum_; }
    void SetEnderecoNum(const QString& valor) { EnderecoNum_ = valor; }
    // City and district are numeric codes, while the state read with them is text in CidadeUF.
    std::int32_t GetCidade() const { return Cidade_; }
    void SetCidade(const std::int32_t& valor) { Cidade_ = valor; }
    std::int32_t GetBairro() const { return Bairro_; }
    void SetBairro(const std::int32_t& valor) { Bairro_ = valor; }
    QString GetComplemento() const { return Complemento_; }
    void SetComplemento(const QString& valor) { Complemento_ = valor; }
    QString GetProximo() const { return Proximo_; }
    void SetProximo(const QString& valor) { Proximo_ = valor; }
    QString GetCEP() const { return CEP_; }
    void SetCEP(const QString& valor) { CEP_ = valor; }
    QString GetTelefone() const { return Telefone_; }
    void SetTelefone(const QString& valor) { Telefone_ = valor; }
    QString GetCelular() const { return Celular_; }
    void SetCelular(const QString& valor) { Celular_ = valor; }
    QString GetEmail1() const { return Email1_; }
    void SetEmail1(const QString& valor) { Email1_ = valor; }
    QString GetEmail2() const { return Email2_; }
    void SetEmail2(const QString& valor) { Email2_ = valor; }
    QString GetEmail3() const { return Email3_; }
    void SetEmail3(const QString& valor) { Email3_ = valor; }
    QString GetEmail4() const { return Email4_; }
    void SetEmail4(const QString& valor) { Email4_ = valor; }
    QString GetEmail5() const { return Email5_; }
    void SetEmail5(const QString& valor) { Email5_ = valor; }
    // Dates of this class are kept as text, unchecked here.
    QString GetDataNascimento() const { return DataNascimento_; }
    void SetDataNascimento(const QString& valor) { DataNascimento_ = valor; }
    QString GetNaturalidade() const { return Naturalidade_; }
    void SetNaturalidade(const QString& valor) { Naturalidade_ = valor; }
    std::uint8_t GetSexo() const { return Sexo_; }
    void SetSexo(const std::uint8_t& valor) { Sexo_ = valor; }
    QString GetCPFCNPJ() const { return CPFCNPJ_; }
    void SetCPFCNPJ(const QString& valor) { CPFCNPJ_ = valor; }
    QString GetNumeroDoc() const { return NumeroDoc_; }
    void SetNumeroDoc(const QString& valor) { NumeroDoc_ = valor; }
    std::int32_t GetTipoDocumento() const { return TipoDocumento_; }
    void SetTipoDocumento(const std::int32_t& valor) { TipoDocumento_ = valor; }
    QString GetOrgaoExp() const { return OrgaoExp_; }
    void SetOrgaoExp(const QString& valor) { OrgaoExp_ = valor; }
    QString GetDocumentoUF() const { return DocumentoUF_; }
    void SetDocumentoUF(const QString& valor) { DocumentoUF_ = valor; }
    QString GetInscricaoEstadual() const { return InscricaoEstadual_; }
    void SetInscricaoEstadual(const QString& valor) { InscricaoEstadual_ = valor; }
    std::uint8_t GetTipoContribuinte() const { return TipoContribuinte_; }
    void SetTipoContribuinte(const std::uint8_t& valor) { TipoContribuinte_ = valor; }
    QString GetSuframa() const { return Suframa_; }
    void SetSuframa(const QString& valor) { Suframa_ = valor; }
    std::int32_t GetSenha() const { return Senha_; }
    void SetSenha(const std::int32_t& valor) { Senha_ = valor; }
    QString GetNomePai() const { return NomePai_; }
    void SetNomePai(const QString& valor) { NomePai_ = valor; }
    QString GetNomeMae() const { return NomeMae_; }
    void SetNomeMae(const QString& valor) { NomeMae_ = valor; }
    std::uint8_t GetEstadoCivil() const { return EstadoCivil_; }
    void SetEstadoCivil(const std::uint8_t& valor) { EstadoCivil_ = valor; }
    QString GetConjuge() const { return Conjuge_; }
    void SetConjuge(const QString& valor) { Conjuge_ = valor; }
    QString GetDataNascConjuge() const { return DataNascConjuge_; }
    void SetDataNascConjuge(const QString& valor) { DataNascConjuge_ = valor; }
    Currency GetRendaFamiliar() const { return RendaFamiliar_; }
    void SetRendaFamiliar(const Currency& valor) { RendaFamiliar_ = valor; }
    bool GetCasaPropria() const { return CasaPropria_; }
    void SetCasaPropria(const bool& valor) { CasaPropria_ = valor; }
    std::int32_t GetTempoResidencia() const { return TempoResidencia_; }
    void SetTempoResidencia(const std::int32_t& valor) { TempoResidencia_ = valor; }
    QString GetReferencia1() const { return Referencia1_; }
    void SetReferencia1(const QString& valor) { Referencia1_ = valor; }
    QString GetReferencia2() const { return Referencia2_; }
    void SetReferencia2(const QString& valor) { Referencia2_ = valor; }
    QString GetReferencia3() const { return Referencia3_; }
    void SetReferencia3(const QString& valor) { Referencia3_ = valor; }
    QString GetReferencia4() const { return Referencia4_; }
    void SetReferencia4(const QString& valor) { Referencia4_ = valor; }
    bool GetSPC() const { return SPC_; }
    void SetSPC(const bool& valor) { SPC_ = valor; }
    bool GetNaoLigarPosVenda() const { return NaoLigarPosVenda_; }
    void SetNaoLigarPosVenda(const bool& valor) { NaoLigarPosVenda_ = valor; }
    std::int32_t GetContaContabil() const { return ContaContabil_; }
    void SetContaContabil(const std::int32_t& valor) { ContaContabil_ = valor; }
    std::int32_t GetPontuacao() const { return Pontuacao_; }
    void SetPontuacao(const std::int32_t& valor) { Pontuacao_ = valor; }
    std::int32_t GetBeneficio() const { return Beneficio_; }
    void SetBeneficio(const std::int32_t& valor) { Beneficio_ = valor; }
    std::int32_t GetControle() const { return Controle_; }
    void SetControle(const std::int32_t& valor) { Controle_ = valor; }
    std::int32_t GetVendedor() const { return Vendedor_; }
    void SetVendedor(const std::int32_t& valor) { Vendedor_ = valor; }
    bool GetISSRetidoNFSe() const { return ISSRetidoNFSe_; }
    void SetISSRetidoNFSe(const bool& valor) { ISSRetidoNFSe_ = valor; }
    bool GetTermoAssinado() const { return TermoAssinado_; }
    void SetTermoAssinado(const bool& valor) { TermoAssinado_ = valor; }
    bool GetAnonimizado() const { return Anonimizado_; }
    void SetAnonimizado(const bool& valor) { Anonimizado_ = valor; }

private:
    QString Nome_;
    QString Endereco_;
    QString EnderecoNum_;
    std::int32_t Cidade_ = 0;
    std::int32_t Bairro_ = 0;
    QString Complemento_;
    QString Proximo_;
    QString CEP_;
    QString Telefone_;
    QString Celular_;
    QString Email1_;
    QString Email2_;
    QString Email3_;
    QString Email4_;
    QString Email5_;
    QString DataNascimento_;
    QString Naturalidade_;
    std::uint8_t Sexo_ = 0;
    QString CPFCNPJ_;
    QString NumeroDoc_;
    // Starts at 1, not 0.
    std::int32_t TipoDocumento_ = 1;
    QString OrgaoExp_;
    QString DocumentoUF_;
    QString InscricaoEstadual_;
    // Starts at 1, not 0.
    std::uint8_t TipoContribuinte_ = 1;
    QString Suframa_;
    // The customer's password is held as a number.
    std::int32_t Senha_ = 0;
    QString NomePai_;
    QString NomeMae_;
    std::uint8_t EstadoCivil_ = 0;
    QString Conjuge_;
    QString DataNascConjuge_;
    // Money fields use Currency, as do the limits and discounts of a membership.
    Currency RendaFamiliar_;
    bool CasaPropria_ = false;
    std::int32_t TempoResidencia_ = 0;
    QString Referencia1_;
    QString Referencia2_;
    QString Referencia3_;
    QString Referencia4_;
    bool SPC_ = false;
    bool NaoLigarPosVenda_ = false;
    std::int32_t ContaContabil_ = 0;
    std::int32_t Pontuacao_ = 0;
    std::int32_t Beneficio_ = 0;
    std::int32_t Controle_ = 0;
    std::int32_t Vendedor_ = 0;
    bool ISSRetidoNFSe_ = false;
    bool TermoAssinado_ = false;
    // Starts false, like every flag of TCliente.
    bool Anonimizado_ = false;
};

// One entry of the customer change log (cliupdlog).
struct TLGPDLog {
    // Filled from the codigo argument of Criar_LGPDLog.
    std::int64_t Codigo = 0;
    std::int32_t Id = 0;  // below 1: the writer takes the next free number
    QString Nome;
    QString CPFCNPJ;
    // Unlike the register's text dates, the log keeps a QDateTime.
    QDateTime DataAlteracao;
    QString Usuario;
    QString Alteracao;
    QString Descricao;
    // Starts at 1, and Criar_LGPDLog leaves it so.
    std::uint8_t Situacao = 1;
};

// Leaves Id at 0, so the writer numbers the entry.
std::unique_ptr<TLGPDLog> Criar_LGPDLog(const QString& nome, const QString& cpfCnpj, const QString& usuario,
                                        std::int64_t codigo, const QDateTime& dataAlteracao,
                                        const QString& alteracao, const QString& descricao);

// Options of a save.
class TParametrosInsertUpdate {
public:
    // No member sets these two fields, so for any object of this class both getters return true.
    bool GetExigirEndereco() const { return ExigirEndereco_; }
    bool GetExigirDadosDocumento() const { return ExigirDadosDocumento_; }
    // The only option here that a caller can change directly.
    bool IgnorarValidacao = false;

private:
    bool ExigirEndereco_ = true;
    bool ExigirDadosDocumento_ = true;
};
