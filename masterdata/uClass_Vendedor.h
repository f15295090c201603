#pragma once
// The chain's collaborators (carven): sellers, pharmacists and managers, with their option row of
// BEJ418, their linked branches and their commission rules by product type; and the encoding of a
// customer and agreement pair into one code.

#include <QDateTime>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

// Collaborator types 0 to 7, bit n for type n.
using TTiposColaborador = std::uint8_t;

struct TReg_CARVEN {
    QString Codigo = QStringLiteral("-1");
    QString Nome;
    QString Cidade;
    QString Endereco;
    QString Bairro;
    QString CEP;
    QString CPF;
    QString RG;
    QString Telefone;
    QString DtNascimento;
    std::int32_t TipoComissao = 0;
    QString Senha;
    TTiposColaborador Tipos = 0;
    std::int32_t Situacao = 0;
    QString Filiais;
    bool OpcaoReducaoComissao = false;
    QString UserFciaPopular;
    QString PassFciaPopular;
    QString OpcaoModulo;
    bool AutorizadoCobrirOfertas = false;
    QString Numero;
    QString Matricula;
    QString ConselhoNumero;
    QString UFConselho;
    std::uint8_t ExpiraSenha = 0;
    QDateTime DtAlteracao;
    QDateTime DtExpiracao;
    std::int32_t CodBairro = 0;
    bool AutorizadoLiberarAlcada = false;
    Currency VlrAlcada;
    std::int32_t AutorizarPor = 0;
    QString OperacoesAutorizado;
    bool ExigirTrocaSenha = false;
    QString Operador;
    QString SenhaOperador;
    QString Celular;
    QString DtAdmissao;
    QString Complemento;
    std::int32_t FgRegistro = 0;
    QString Observacao;

    bool Tem_Tipo(int tipo) const { return tipo >= 0 && tipo <= 7 && (Tipos >> tipo) & 1; }
};

// One band of a commission-reduction rule.
struct TReducaoComissao {
    Currency Inicial;
    Currency Final;
    Currency Reducao;
};

class TClass_Vendedor : public TClass_Base {
public:
    // On channel 5 (taken by the product search) it warns and goes on.
    explicit TClass_Vendedor(int canal);

    void Limpa_Registro();
    // A code equal to the last one read is answered from memory; an inactive collaborator read with
    // incluirInativos is read again when asked for active ones only.
    void Consultar(const QString& codigo, bool incluirInativos, const QString& campo, QString& status);
    void Get_Registro(TReg_CARVEN& reg) const { reg = reg_; }

    void Carregar_Lista_TP_Comissao(QString& status);
    bool Ganha_ComissaoTp(Currency tipoProduto) const;
    void Get_RegraByTipo(const QString& codigo, Currency tipoProduto, QString& regra, QString& status);
    static TReducaoComissao Decode_ReducaoComissao(const QString& grupo);
    // One line per collaborator: code in 6 characters, name in 40. Only digits, commas and blanks
    // are taken as a code list.
    void Carrega_Vendedores_Batch(const QString& codigos, QStringList& lista, QString& status);
    void Get_Gerente_Atual(int filial, int& codigo, QString& status);
    void Get_Farmaceutico_Atual(int filial, int& codigo, QString& status);

    static bool Get_Opcao_Reducao_Comissao_Str(int valor);
    static TTiposColaborador Decode_TipoComissao(const QString& lista);

private:
    void Move_SQL_toRecord();
    void Atual_DaEscala(const QString& metodo, const QString& coluna, int filial, int& codigo,
                        QString& status, bool eofSemLinha);

    TReg_CARVEN reg_;
    QString ultimoCodigo_ = QStringLiteral("-1");
    bool ultimoComInativos_ = false;
    QStringList tiposComissao_;
};

// Customer code followed by the agreement in four digits. Raises Exception "Codifica_Cliente" when
// the customer code is not a number or the agreement needs more than four digits.
QString Codifica_Cliente(const QString& convenio, const QString& cliente);
// Agreement first, customer second. A code of more than 14 digits raises the conversion error.
QPair<QString, QString> Decodifica_Cliente(const QString& codigo);
QVariant IIf_Variant(bool flag, const QVariant& seVerdade, const QVariant& seFalso);
