#include "transfer_screen/EstruturaImpressaoM1.h"

#include "documents/OperacoesNota.h"
#include "documents/RegrasNota.h"
#include "masterdata/uClass_Layout.h"

namespace {

constexpr int kCanalLayout = 5;
const QString kEOF = QStringLiteral("<.EOF.>");

QString Sem_Impressora() {
    return QStringLiteral(
        "Impressora Nota Fiscal formulário não configurada e sem parametrização de série para lançamento de "
        "Nota Fiscal manuscrita (Modelo 01 ou 1B).\r\r   - Se possuir formulário de impressão de nota "
        "fiscal, configure a impressora fiscal formulário através do programa Parâmetros->Parâmetros, "
        "tabulação Impressora Paralela-> Processo de Impressão. Após, configure as estruturas de "
        "impressão\r   - Se as notas fiscais Modelo 01 são preenchidas manualmente ou NF Avulsa "
        "Eletrônica (NFA-e Modelo 1B) configure uma série para lançamento das notas fiscais");
}

QString Sem_Estrutura(int cfop) {
    return QStringLiteral(
               "Não foi encontrada configuração de estrutura para a impressão da nota fiscal.\r\rPara "
               "resolver, acesse o programa \"KEL620-Gerador de Estruturas de Nota Fiscal\" e configure uma "
               "estrutura para o CFOP de lançamento (%1)")
        .arg(cfop);
}

}  // namespace

namespace EstruturaImpressaoM1 {

QStringList Programas_Estrutura(int operacao, int cfop) {
    QStringList programas{QStringLiteral("KEL620.M1.") + QString::number(cfop)};
    if (OperacoesNota::isTransferencia(operacao)) programas << QStringLiteral("KEL620.TRANSFERE");
    if (operacao == OperacoesNota::SaidasPerdas) programas << QStringLiteral("KEL620.PERDAS");
    return programas;
}

// The general row of a form ("C|items|...") is the structure that applies; its first number is
// the most items the form holds.
int Limite_DasOpcoes(TClass_Layout& layout, QString& status) {
    status.clear();
    for (int i = 0; i < layout.Get_QtdeLista(); ++i) {
        TReg_Layout registro;
        layout.Get_Lista(i, registro, status);
        if (!status.isEmpty()) return -1;
        bool geral = false;
        TReg_CampoNotaFormulario campo;
        TReg_GeralNotaFormulario config;
        layout.Decode_Estrutura_NotaFormulario(registro.Opcao, geral, status, campo, config);
        if (!status.isEmpty()) return -1;
        if (geral) return config.NumeroA;
    }
    return -1;
}

QString Get_QtdeProdutos_EstruturaM1_Suports(const TEntradaLimite& e, const TReg_ParametrosModulo& parametros,
                                             int& limite) {
    limite = 0;
    if (e.TipoNota != RegrasNota::M1 || e.CFOP <= 0 || e.SerieManuscrita) {
        limite = -1;
        return QString();
    }
    if (e.ImpressoraFormulario <= 0) return Sem_Impressora();
    TClass_Layout layout(kCanalLayout, parametros);
    QString status = kEOF;
    for (const QString& programa : Programas_Estrutura(e.Operacao, e.CFOP)) {
        layout.Carrega_Lista(programa, 0, status);
        if (status != kEOF) break;
    }
    if (status == kEOF) return Sem_Estrutura(e.CFOP);
    if (!status.isEmpty()) return status;
    const int lido = Limite_DasOpcoes(layout, status);
    if (!status.isEmpty()) return status;
    // Rows that carry no general settings name no maximum.
    limite = lido < 0 ? 0 : lido;
    return QString();
}

}  // namespace EstruturaImpressaoM1
