#pragma once
// The supplier master (cpacdf), carriers included: by code or by CNPJ/CPF, with the account
// plans, document types and payment places linked to the supplier and its city; and the check of a
// supplier's state registration against the state of its city.

#include <QString>
#include <cstdint>
#include <memory>

#include "framework/uClass_Base.h"
#include "masterdata/uClass_Cidade.h"

class TClass_CNPJ_CPF;
class TClass_Rastreabilidade;

// Option numbers 0 to 7, bit n for option n.
using TOpcoesEntrada = std::uint8_t;

struct TReg_CPACDF {
    std::int32_t Codigo = -1;
    QString Razao;
    QString CNPJ;
    QString Inscricao;
    QString Endereco;
    QString EnderecoNum;
    QString CodBairro;
    QString Bairro;
    QString CEP;
    QString Fone;
    QString Fax;
    QString Contato;
    QString Email;
    QString ContaContabil;
    QString HomePage;
    QString Tipo;
    QString FoneCom;
    QString Celular;
    QString Obs;
    QString DtCadastro;
    std::int32_t Situacao = 0;
    TOpcoesEntrada ConfigEntradas = 0;
    QString PlanoContas;
    QString Suframa;
    std::int32_t Banco = 0;
    QString Conta;
    QString Agencia;
    std::int32_t OperacaoBancaria = 0;
    std::uint8_t TipoConta = 1;
    std::int32_t AtualizarOrigemMercNFe = 0;
    // The city code of cdf_cidade; the rest of the city only with the city join.
    std::int32_t Cidade = 0;
    TReg_CARCID RegCidade;
    QString TipoDocumento;
    QString LocalPagamento;
    QString CNPJContaBancaria;

    bool Tem_Opcao(int opcao) const { return opcao >= 0 && opcao <= 7 && (ConfigEntradas >> opcao) & 1; }
};

class TClass_Fornecedor : public TClass_Base {
public:
    explicit TClass_Fornecedor(int canal);
    ~TClass_Fornecedor() override;

    void Limpa_Registro();
    // Without incluirInativos only suppliers whose cdf_situacao is not 1 are read.
    void Consultar(const QString& codigo, bool incluirInativos, QString& status) {
        Consultar(codigo, incluirInativos, false, false, status);
    }
    void Consultar(const QString& codigo, bool incluirInativos, bool comVinculos, bool comCidade,
                   QString& status);
    void Get_Registro(TReg_CPACDF& reg) const { reg = reg_; }
    // situacao 0 active only, 1 inactive only, anything else both; the lowest code wins.
    void Consulta_Fornecedor_byCNPJ(const QString& cnpj, std::uint8_t situacao, TReg_CPACDF& reg,
                                    bool comCidade, QString& status);
    void Validar_InscricaoEstadual(int cidade, const QString& inscricao, QString& status);

    static QString Concatena_Texto(const QString& primeiro, const QString& segundo);
    static QString GetClearResult(const QString& lista);
    static TOpcoesEntrada Decode_Opcoes(const QString& lista);

private:
    TReg_CPACDF Move_SQL_toRecord(bool comCidade) const;

    std::unique_ptr<TClass_Rastreabilidade> rastro_;
    std::unique_ptr<TClass_CNPJ_CPF> cnpjCpf_;
    std::unique_ptr<TClass_Cidade> cidade_;
    QString ultimoCodigo_ = QStringLiteral("-1");
    TReg_CPACDF reg_;
};
