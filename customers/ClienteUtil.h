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

#define MRQ_FILTRO_GET(Tipo, Nome, Padrao) \
public:                                    \
    Tipo Get##Nome() const {               \
        return Nome##_;                    \
    }                                      \
    void Set##Nome(const Tipo& v) {        \
        Nome##_ = v;                       \
    }                                      \
                                           \
private:                                   \
    Tipo Nome##_ = Padrao;

class TFilterCliente {
public:
    TFilterCliente() : CliCnvBig(std::make_unique<TFilterCliCnvBig>()) {}

    MRQ_FILTRO_GET(std::int32_t, Banco, 0)
    MRQ_FILTRO_GET(QString, BatchBairro, QString())
    MRQ_FILTRO_GET(QString, BatchCidade, QString())
    MRQ_FILTRO_GET(QString, BatchConvenios, QString())
    MRQ_FILTRO_GET(QString, Cartao, QString())
    MRQ_FILTRO_GET(std::int64_t, ClienteFim, 0)
    MRQ_FILTRO_GET(std::int64_t, ClienteIni, 0)
    // 0 only with a sale message, 1 only without, 2 any.
    MRQ_FILTRO_GET(std::uint8_t, ContendoMensagem, 2)
    MRQ_FILTRO_GET(std::int32_t, ConvenioFim, 0)
    MRQ_FILTRO_GET(std::int32_t, ConvenioIni, 0)
    MRQ_FILTRO_GET(QString, CPFCNPJ, QString())
    MRQ_FILTRO_GET(QString, Matricula, QString())
    MRQ_FILTRO_GET(bool, Dependentes, false)
    MRQ_FILTRO_GET(bool, IgnoreInativos, true)
    MRQ_FILTRO_GET(std::int32_t, Colaborador, 0)
    MRQ_FILTRO_GET(QString, DataCadastroIni, QString())
    MRQ_FILTRO_GET(QString, DataCadastroFim, QString())
    MRQ_FILTRO_GET(QString, AlteracaoSituacaoIni, QString())
    MRQ_FILTRO_GET(QString, AlteracaoSituacaoFim, QString())
    // 0 any; n from 1 selects situation n - 1.
    MRQ_FILTRO_GET(std::uint8_t, Situacao, 0)
    // 0 only listed with the credit-protection service, 1 only not listed, 2 any.
    MRQ_FILTRO_GET(std::uint8_t, ClienteSPC, 2)
    // 0 any, 1 only with an identification code, 2 only without.
    MRQ_FILTRO_GET(std::uint8_t, Identificacao, 0)
    // 0 any, 1 only cards not handed over, 2 only cards handed over.
    MRQ_FILTRO_GET(std::uint8_t, CartaoEntregue, 0)
    MRQ_FILTRO_GET(std::int64_t, IgnoreCodCliente, 0)
    // 0 by name, 3 by neighbourhood and name, other: one row per customer and agreement.
    MRQ_FILTRO_GET(std::uint8_t, Ordem, 0)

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
