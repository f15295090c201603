#include "transfer_screen/ReciboNota.h"

#include "customers/Cliente.h"
#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "documents/uClass_Venda.h"
#include "payments/uClass_ContasReceber.h"
#include "platform/codec/Win1252.h"
#include "transfer_screen/ModosInvocacao.h"

namespace {

using Op = OperacoesNota::Operacao;

constexpr int kCanalPontuacao = 4;

// The value of the note's family: 0 purchase side, 1 sale side, any other the transfer side.
template <class T>
T porFamilia(int familia, const T& compra, const T& venda, const T& transferencia) {
    return familia == 0 ? compra : familia == 1 ? venda : transferencia;
}

}  // namespace

// ---- the posted note ----

std::int32_t TDocumentoImpresso::Numero() const {
    return porFamilia(Familia, ChaveCompra.Nota, ChaveVenda.Nota, ChaveTransferencia.Nota);
}

QString TDocumentoImpresso::Serie() const {
    return porFamilia(Familia, ChaveCompra.Serie, ChaveVenda.Serie, ChaveTransferencia.Serie);
}

QString TDocumentoImpresso::Chave() const {
    switch (Familia) {
        case 0:
            return TClass_Compra::Get_ChaveNota(ChaveCompra, true);
        case 1:
            return TClass_Venda::Get_ChaveNota(ChaveVenda);
        default:
            return TClass_Transferencia::Get_ChaveNota(ChaveTransferencia);
    }
}

int TDocumentoImpresso::TipoDocumento() const {
    return porFamilia(Familia, 1, 0, 2);
}

// ---- rules ----

namespace ReciboNota {

bool TransferenciaOuImobilizado(int operacao) {
    return operacao == Op::Transferencia || operacao == Op::TransferenciaImobilizado;
}

int Pontuacao_Cliente(const QString& convenio, const QString& cliente) {
    TKeyClienteConvenio chave;
    chave.SetConvenio(convenio.toInt());
    chave.GetCliente().SetCodigo(cliente.toLongLong());
    return TClass_ContasReceber(kCanalPontuacao).Get_PontuacaoCliente(&chave);
}

QString Texto_VinculoPedido(std::int32_t notaEntrada, std::int32_t filialEntrada) {
    return QStringLiteral("Entrada por transferência:") +
           QString::number(notaEntrada).rightJustified(8, u' ') + QStringLiteral(" p/ Filial:") +
           QString::number(filialEntrada).rightJustified(4, u' ');
}

QString Titulo(int operacao) {
    switch (operacao) {
        case Op::Transferencia:
            return QStringLiteral("TRANSFERENCIA");
        case Op::SaidasNaoEspecificadas:
            return QStringLiteral("SAIDA NAO ESPECIFICADA");
        case Op::SaidasPerdas:
        case Op::SaidasFidelidade:
            return QStringLiteral("FIDELIDADE");
        case Op::TransferenciaImobilizado:
            return QStringLiteral("TRANSFERENCIA IMOBILIZADO");
        default:
            return QString();
    }
}

bool Sem_Impressao(int operacao, int tipoNota, const TModoInvocacao& modo) {
    return (operacao == Op::NotaConvenio && modo.isModo_PrintNFConvenio()) ||
           (operacao == Op::RetornoCliente && tipoNota == RegrasNota::M1 &&
            modo.isModo_PrintNFRetornoCliente()) ||
           modo.isModo_ReemissaoMRQ445();
}

int Execucoes(int vias, int operacao, bool duasVias) {
    const int porVia = duasVias && TransferenciaOuImobilizado(operacao) ? 2 : 1;
    return std::max(vias, 0) * porVia;
}

QString Pergunta_Recibo(const QString& textoOperacao) {
    return QStringLiteral("Confirma a Impressão de \r") + textoOperacao + QLatin1Char('?');
}

QString Pergunta_NotaM1(const QString& textoOperacao) {
    return QStringLiteral("Confirma a impressão de ") + textoOperacao + QLatin1Char('?');
}

QString Aviso_NotaNaoImpressa() {
    return QStringLiteral(
        "A impressão da nota fiscal deve ser logo após o seu lançamento. Como isso não foi executado, "
        "antes de imprimir a próxima nota fiscal, confirme se a nota atual foi impressa.");
}

TReg_ParametrosModulo Parametros_ImpressaoNota(const TReg_ParametrosModulo& recebidos,
                                               const TDocumentoImpresso& documento) {
    TReg_ParametrosModulo p = recebidos;
    p.modo.set(QByteArrayLiteral("ONLY_PRINT"));
    p.argumento.set(Win1252::encode(documento.Chave()));
    p.reservado1 = documento.TipoDocumento();
    return p;
}

}  // namespace ReciboNota
