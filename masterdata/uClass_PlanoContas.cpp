/*
 * Maps a cash-diary operation to an account group and account. Get_PlanoContasByOperacao asks
 * isGerencialConfigurado which table applies, and Le_Ligacao runs a one-row query and reads the
 * two columns. A miss becomes a message that names the operation through NomeOperacaoCaixa. The
 * results are also kept in grupo_, conta_ and naoEncontrado_ for the accessors, and lista_ is
 * created in the constructor and handed back to Free_CreateLista by Free_CreatePtr.
 */
#include "masterdata/uClass_PlanoContas.h"

#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/UtilDLL.h"
#include "platform/host/dk_cmyf.h"

namespace {

// The table is indexed by operation number from 0 to kUltimaOperacaoCaixa, 49 entries in all; for
// example, index 12 is "Retirada de Caixa/Sangria". A new operation needs both a higher constant
// and its name at the matching place here.
const char* const kNomesOperacao[kUltimaOperacaoCaixa + 1] = {
    "Outras",
    "Recebimento Particular",
    "Recebimento Convênio",
    "Devolução Particular",
    "Devolução Convênio",
    "Transferencia",
    "Perdas/Vencimento",
    "Fidelidade",
    "Uso Interno",
    "Bonificacao",
    "Entrada de Mercadoria",
    "Requisicao",
    "Retirada de Caixa/Sangria",
    "Recebimento AGUA",
    "Recebimento LUZ",
    "Recebimento FONE",
    "Entrada no Caixa/Suprimento",
    "Outros Titulos",
    "Desconto Financeiro (Contas a Pagar)",
    "Retorno Cliente (mrq405)",
    "Financeiro via cheque pré-datado",
    "Cheques Devolvidos",
    "Baixa em Tele-Entregas",
    "Recebimento de Troco Tele-Entrega",
    "Retirada de Troco Tele-Entrega",
    "Juros Pagos (MRQ455-DRE)",
    "Descontos Ganhos (MRQ455-DRE)",
    "Retirada de Cheques Pré-Datados",
    "Lançamento de Despesas",
    "Retorno Cliente (mrq415)",
    "Recebimento Chance Legal-TEF Direção",
    "Recebimento de Transferência",
    "Pagamento de Transferência",
    "Transf. Caixa diário para financeiro",
    "Transf. Caixa diário para banco",
    "Sobras de caixa diário",
    "Faltas de caixa diário",
    "Recarga de Celular",
    "Valor Padrão Cx Diário - Suprimento",
    "Vales funcionários",
    "Valor Padrão Cx-Diário - Sangria",
    "GNRE s/ Compra",
    "Recebimento Dinheiro do Caixa Financeiro",
    "Transf. Banco para Caixa Financeiro",
    "Transf. Entre contas bancárias",
    "Emissão de cheque pré-datado para caixa financeiro",
    "Troca de cartão d/c contra caixa",
    "Troca de cheque contra caixa",
    "Juro/multa recebidos",
};

}  // namespace

QString NomeOperacaoCaixa(TOperacaoCaixa operacao) {
    // An out-of-range operation gives an empty name instead of reading past the table, so the
    // message then shows empty quotes.
    if (operacao < 0 || operacao > kUltimaOperacaoCaixa) return QString();
    // fromUtf8 keeps the accented letters of the literals intact.
    return QString::fromUtf8(kNomesOperacao[operacao]);
}

TClass_PlanoContas::TClass_PlanoContas(int canal) : TClass_Base(canal, QStringLiteral("TClass_PlanoContas")) {
    // The column is probed once here and kept, so TemSecaoDRE answers without another query.
    temSecaoDRE_ = isFieldExists(QStringLiteral("sccgru"), QStringLiteral("gru_secao_dre"), 0);
    ::Free_CreateLista(lista_, false);
}

// It returns false and leaves grupo and conta unwritten when no row matches. The gerencial chart
// is keyed by operation alone, while the links are keyed by branch and operation.
bool TClass_PlanoContas::Le_Ligacao(TOperacaoCaixa operacao, std::int32_t filial, bool gerencial,
                                    std::int32_t& grupo, std::int32_t& conta) {
    const int c = Canal();
    // Whole literals: the host library finds a kept text's mould by its address.
    if (gerencial) {
        Envia_SQL(QStringLiteral("select opr_grupo, opr_conta from sccoper where opr_operacao=:oper"));
        MapaLinha::Valores(c).inteiro(operacao);
    } else {
        Envia_SQL(QStringLiteral("select lig_grupo,lig_conta from scclig where lig_fg=:fg and lig_operacao=:oper"));
        // Values are added in the order of the placeholders, :fg then :oper.
        MapaLinha::Valores v(c);
        v.inteiro(filial);
        v.inteiro(operacao);
    }
    Exec_SQL(c, EXEC_ABRIR);
    // When there is no row, the miss is reported before any field is read.
    if (Exec_SQL(c, EXEC_EOF)) return false;
    // These column names must match the table chosen above.
    grupo = LeituraCampos::Inteiro(c, gerencial ? QStringLiteral("opr_grupo") : QStringLiteral("lig_grupo"));
    conta = LeituraCampos::Inteiro(c, gerencial ? QStringLiteral("opr_conta") : QStringLiteral("lig_conta"));
    return true;
}

void TClass_PlanoContas::Get_PlanoContasByOperacao(TOperacaoCaixa operacao, std::int32_t filial,
                                                   std::int32_t& grupo, std::int32_t& conta,
                                                   QString& status) {
    Protege(QStringLiteral("Get_PlanoContasByOperacao"), [&] {
        // Status is preset to the default error, so a throw inside the lambda never leaves an
        // empty status that looks like success.
        status = Status::kErroDefault;
        const bool gerencial = isGerencialConfigurado();
        naoEncontrado_ = !Le_Ligacao(operacao, filial, gerencial, grupo, conta);
        if (!naoEncontrado_)
            status.clear();
        else if (gerencial)
            status = QStringLiteral(
                         "Registro referente a ligação de operação e plano de contas não localizado para "
                         "\"%1\".\r\rPara resolver este problema, acesse o programa ->Gerencial "
                         "->Configuração Plano de Contas (FAP302)->Aba Operações")
                         .arg(NomeOperacaoCaixa(operacao));
        else
            status = QStringLiteral(
                         "Registro referente a ligação de operação e plano de contas não localizado para "
                         "\"%1\", na filial %2.\r\rPara resolver este problema, acesse o programa "
                         "->Parâmetros ->Configuração Plano de Contas (KEL407)")
                         .arg(NomeOperacaoCaixa(operacao))
                         .arg(filial);
        // These are stored on a miss too. They then hold whatever the caller passed in, because
        // Le_Ligacao did not write them.
        grupo_ = grupo;
        conta_ = conta;
    });
}

void TClass_PlanoContas::Free_CreatePtr(bool somenteLiberar) {
    Protege(QStringLiteral("Free_CreatePtr"), [&] { ::Free_CreateLista(lista_, somenteLiberar); });
}
