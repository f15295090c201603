#pragma once
// Criteria of the customer search (every criterion becomes one clause of the search statement),
// the card-administrator part of them, and the address text "street, number".

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

// Card-administrator criteria of a customer search.
struct TFilterCliCnvBig {
    bool Ativo = false;  // join the link of each membership, read it and apply the three below
    QString MatriculaTitular;
    QString Cartao;
    QString IdEmpresa;
};

class TFilterCliente {
public:
    TFilterCliente() : CliCnvBig(std::make_unique<TFilterCliCnvBig>()) {}

    std::int32_t GetBanco() const { return Banco_; }
    void SetBanco(const std::int32_t& v) { Banco_ = v; }
    QString GetBatchBairro() const { return BatchBairro_; }
    void SetBatchBairro(const QString& v) { BatchBairro_ = v; }
    QString GetBatchCidade() const { return BatchCidade_; }
    void SetBatchCidade(const QString& v) { BatchCidade_ = v; }
    QString GetBatchConvenios() const { return BatchConvenios_; }
    void SetBatchConvenios(const QString& v) { BatchConvenios_ = v; }
    QString GetCartao() const { return Cartao_; }
    void SetCartao(const QString& v) { Cartao_ = v; }
    std::int64_t GetClienteFim() const { return ClienteFim_; }
    void SetClienteFim(const std::int64_t& v) { ClienteFim_ = v; }
    std::int64_t GetClienteIni() const { return ClienteIni_; }
    void SetClienteIni(const std::int64_t& v) { ClienteIni_ = v; }
    // 0 only with a sale message, 1 only without, 2 any.
    std::uint8_t GetContendoMensagem() const { return ContendoMensagem_; }
    void SetContendoMensagem(const std::uint8_t& v) { ContendoMensagem_ = v; }
    std::int32_t GetConvenioFim() const { return ConvenioFim_; }
    void SetConvenioFim(const std::int32_t& v) { ConvenioFim_ = v; }
    std::int32_t GetConvenioIni() const { return ConvenioIni_; }
    void SetConvenioIni(const std::int32_t& v) { ConvenioIni_ = v; }
    QString GetCPFCNPJ() const { return CPFCNPJ_; }
    void SetCPFCNPJ(const QString& v) { CPFCNPJ_ = v; }
    QString GetMatricula() const { return Matricula_; }
    void SetMatricula(const QString& v) { Matricula_ = v; }
    bool GetDependentes() const { return Dependentes_; }
    void SetDependentes(const bool& v) { Dependentes_ = v; }
    bool GetIgnoreInativos() const { return IgnoreInativos_; }
    void SetIgnoreInativos(const bool& v) { IgnoreInativos_ = v; }
    std::int32_t GetColaborador() const { return Colaborador_; }
    void SetColaborador(const std::int32_t& v) { Colaborador_ = v; }
    QString GetDataCadastroIni() const { return DataCadastroIni_; }
    void SetDataCadastroIni(const QString& v) { DataCadastroIni_ = v; }
    QString GetDataCadastroFim() const { return DataCadastroFim_; }
    void SetDataCadastroFim(const QString& v) { DataCadastroFim_ = v; }
    QString GetAlteracaoSituacaoIni() const { return AlteracaoSituacaoIni_; }
    void SetAlteracaoSituacaoIni(const QString& v) { AlteracaoSituacaoIni_ = v; }
    QString GetAlteracaoSituacaoFim() const { return AlteracaoSituacaoFim_; }
    void SetAlteracaoSituacaoFim(const QString& v) { AlteracaoSituacaoFim_ = v; }
    // 0 any; n from 1 selects situation n - 1.
    std::uint8_t GetSituacao() const { return Situacao_; }
    void SetSituacao(const std::uint8_t& v) { Situacao_ = v; }
    // 0 only listed with the credit-protection service, 1 only not listed, 2 any.
    std::uint8_t GetClienteSPC() const { return ClienteSPC_; }
    void SetClienteSPC(const std::uint8_t& v) { ClienteSPC_ = v; }
    // 0 any, 1 only with an identification code, 2 only without.
    std::uint8_t GetIdentificacao() const { return Identificacao_; }
    void SetIdentificacao(const std::uint8_t& v) { Identificacao_ = v; }
    // 0 any, 1 only cards not handed over, 2 only cards handed over.
    std::uint8_t GetCartaoEntregue() const { return CartaoEntregue_; }
    void SetCartaoEntregue(const std::uint8_t& v) { CartaoEntregue_ = v; }
    std::int64_t GetIgnoreCodCliente() const { return IgnoreCodCliente_; }
    void SetIgnoreCodCliente(const std::int64_t& v) { IgnoreCodCliente_ = v; }
    // 0 by name, 3 by neighbourhood and name, other: one row per customer and agreement.
    std::uint8_t GetOrdem() const { return Ordem_; }
    void SetOrdem(const std::uint8_t& v) { Ordem_ = v; }

private:
    std::int32_t Banco_ = 0;
    QString BatchBairro_;
    QString BatchCidade_;
    QString BatchConvenios_;
    QString Cartao_;
    std::int64_t ClienteFim_ = 0;
    std::int64_t ClienteIni_ = 0;
    std::uint8_t ContendoMensagem_ = 2;
    std::int32_t ConvenioFim_ = 0;
    std::int32_t ConvenioIni_ = 0;
    QString CPFCNPJ_;
    QString Matricula_;
    bool Dependentes_ = false;
    bool IgnoreInativos_ = true;
    std::int32_t Colaborador_ = 0;
    QString DataCadastroIni_;
    QString DataCadastroFim_;
    QString AlteracaoSituacaoIni_;
    QString AlteracaoSituacaoFim_;
    std::uint8_t Situacao_ = 0;
    std::uint8_t ClienteSPC_ = 2;
    std::uint8_t Identificacao_ = 0;
    std::uint8_t CartaoEntregue_ = 0;
    std::int64_t IgnoreCodCliente_ = 0;
    std::uint8_t Ordem_ = 0;

public:
    std::unique_ptr<TFilterCliCnvBig> CliCnvBig;
    bool NomeContendo = true;
    bool IgnoreMascaraCPFCNPJ = true;
    bool IgnoreExcluidos = true;
    bool SomenteComCPFCNPJ = false;
    bool IgnoreTrocamos = false;
    bool CarregarEmpresa = false;
    QString Nome;
    QString BatchClientes;
    QString BatchSituacoes;
    QString BatchTiposConvenio;
    bool BuscaCartaoOuDocumento = false;
    QString CartaoOuDocumento;
    QString InscricaoEstadual;
    bool SemInscricaoEstadual = false;
    QString CPFCNPJAlternativo;
    bool UsarCPFCNPJAlternativo = false;
    bool UsarCartaoAlternativo = false;
    QString CartaoAlternativo;
    bool CarregarConsentimento = false;
};

// Values kept by the agreement class; nothing in the register reads them.
struct TAltera_Info_ClienteConvenio {
    std::int32_t Inteiro1 = 0;
    std::int32_t Inteiro2 = 0;
    std::int32_t Inteiro3 = 0;
    std::uint8_t Byte1 = 0;
    std::uint8_t Byte2 = 0;
    std::int32_t Inteiro4 = 0;
    std::uint8_t Byte3 = 0;
    double Numero = 0;
    std::uint8_t Byte4 = 0;
    std::uint8_t Byte5 = 0;
    std::uint8_t Byte6 = 0;
    QString Texto;
    std::uint8_t Byte7 = 1;
    std::uint8_t Byte8 = 1;
    std::uint8_t Byte9 = 0;
    std::int32_t Inteiro5 = 0;
};

// "street" when the number is empty, else "street" + separator + " " + number, cut to 255.
QString Concat_EnderecoNumero(const QString& endereco, const QString& numero, const QString& separador);

// The e-mails kept in one column as "a;b;c;d;e": each of the first five pieces that is not blank
// goes to `poe(i, piece)`, the others leave their field as it is.
template <typename Poe>
void Distribui_Emails(const QString& texto, Poe&& poe) {
    const QStringList emails = texto.split(QLatin1Char(';'));
    for (int i = 0; i < 5 && i < emails.size(); ++i)
        if (!emails.at(i).trimmed().isEmpty()) poe(i, emails.at(i));
}
