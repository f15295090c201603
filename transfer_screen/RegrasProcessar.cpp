/*
 * Answers the posting run's per-operation questions, mostly by reading the operation's descriptor
 * in OperacoesNota: its fixed series, chart-of-accounts operation, transfer group, stock and
 * controlled-drug codes, and whether it asks for confirmation or prints. The functions keep no
 * state, so the run may ask them in any order. A descriptor entry marked kNenhum comes back as an
 * empty optional rather than a code. The CFOP helpers work on the item list the caller hands in,
 * and the return check calls back to the caller to classify each CFOP.
 */
#include "transfer_screen/RegrasProcessar.h"

#include "documents/OperacoesNota.h"

namespace RegrasProcessar {
namespace {

namespace Op = OperacoesNota;

// An operation that is negative or at or beyond this count lacks the right in Sem_Direito, and the
// flags are not read for it.
constexpr int kQtdeDireitos = 21;  // flags of the rights record, indexed by operation

bool dentro(int indice, int quantidade) {
    return indice >= 0 && indice < quantidade;
}

// Turns the descriptor's kNenhum marker into an empty optional; any other value is narrowed to one
// byte.
std::optional<std::uint8_t> codigo(int valor) {
    if (valor == Op::kNenhum) return std::nullopt;
    return static_cast<std::uint8_t>(valor);
}

}  // namespace

int Get_FamiliaDocumento(int operacao) {
    return static_cast<int>(Op::Familia_Documento(operacao));
}

// A fixed series in the descriptor wins outright. Otherwise the series starts as "--" and becomes
// "01" on the purchase side without the switch. A chosen series other than "Padrão" replaces
// either. For a purchase with the switch off, the choice "Padrão" gives "01" and the choice "2"
// gives "2".
QString Serie_Nota(int operacao, bool serieNaChave, const QString& escolhida) {
    const QString fixa = QString::fromUtf8(Op::Descritor(operacao).serie);
    if (!fixa.isEmpty()) return fixa;
    QString serie = QStringLiteral("--");
    if (Get_FamiliaDocumento(operacao) == Compra && !serieNaChave) serie = QStringLiteral("01");
    if (!escolhida.isEmpty() && escolhida != QStringLiteral("Padrão")) serie = escolhida;
    return serie;
}

// The two mode exemptions are checked before the flags, so in those modes flags is never read.
bool Sem_Direito(int operacao, const bool* flags, bool modoRetornoCliente, bool modoSolicitacao) {
    if (modoRetornoCliente) return false;
    if (operacao == Op::Transferencia && modoSolicitacao) return false;
    return !dentro(operacao, kQtdeDireitos) || !flags[operacao];
}

QString Mensagem_SemDireito(int operacao, const bool* flags, const QString& texto1, const QString& texto2) {
    // For operation 4 with flag 2 on, the message names tab 5; with flag 2 off, every operation
    // names tab 3.
    const QString aba = !flags[2] ? QStringLiteral("3") : QString::number(operacao + 1);
    return QStringLiteral("O seu usuário não tem acesso para processar ") + OperacoesNota::Texto(operacao) +
           QStringLiteral(".\rTabulação ") + aba + QStringLiteral(" desmarcada em ") + texto1 +
           QStringLiteral(" - ") + texto2 + QStringLiteral(".");
}

std::optional<int> OperacaoPlanoContas(int operacao) {
    const int plano = Op::Descritor(operacao).planoContas;
    if (plano == Op::kNenhum) return std::nullopt;
    return plano;
}

// tipoNota is checked before the descriptor is read, so a type of 3 gives none for any operation.
// An operation whose group is none of the three also gives none.
std::optional<TipoOperacaoTransf> Tipo_Transferencia(int operacao, int tipoNota) {
    using T = TipoOperacaoTransf;
    if (tipoNota < 0 || tipoNota > 2) return std::nullopt;
    static const T transf[3] = {T::TransferenciaMod01, T::Transferencia, T::TransferenciaNFe};
    static const T outras[3] = {T::OutrasSaidasMod01, T::OutrasSaidas, T::OutrasSaidasNFe};
    static const T fidel[3] = {T::FidelidadeMod01, T::Fidelidade, T::FidelidadeNFe};
    switch (Op::Descritor(operacao).tipoTransf) {
        case Op::GrupoTransf::Transferencia:
            return transf[tipoNota];
        case Op::GrupoTransf::OutrasSaidas:
            return outras[tipoNota];
        case Op::GrupoTransf::Fidelidade:
            return fidel[tipoNota];
        default:
            return std::nullopt;
    }
}

std::optional<std::uint8_t> Operacao_Estoque(int operacao) {
    return codigo(Op::Descritor(operacao).estoque);
}

std::optional<std::uint8_t> Movimento_Psico(int operacao) {
    return codigo(Op::Descritor(operacao).psico);
}

bool Pergunta_Confirmacao(int operacao, bool modoConvenio, bool modoRetornoCliente) {
    if (modoConvenio || modoRetornoCliente) return false;
    return Op::Tem(Op::Descritor(operacao).pergunta);
}

// Only the sale family is left out; the purchase and transfer sides both post to the diary.
bool Lanca_CaixaDiario(int operacao) {
    return Op::Familia_Documento(operacao) != Op::Familia::Venda;
}

bool Imprime(int operacao) {
    return Op::Tem(Op::Descritor(operacao).imprime);
}

// All five conditions must hold; a notaEntrada of 0 means no entry was posted.
bool Pergunta_Espelho(int operacao, bool automatica, bool modoRetorno, bool completo, int notaEntrada) {
    return operacao == Op::Transferencia && automatica && !modoRetorno && completo && notaEntrada > 0;
}

// 1 gives "=1-Commit", 2 gives "=2-Rollback", and 7 gives "=7-Outras".
QString Texto_Finally(int acao) {
    const char* nome = acao == 1 ? "Commit" : acao == 2 ? "Rollback" : "Outras";
    return QStringLiteral("Processar - Finally - Transacao=%1-%2").arg(acao).arg(QLatin1String(nome));
}

// Zeros are dropped and each repeat keeps its first place: {5102, 0, 5102, 5405} gives {5102,
// 5405}.
QList<int> Process_CFOPs_ByFitaDetalhe(const QList<int>& cfops) {
    QList<int> distintos;
    for (int cfop : cfops)
        if (cfop != 0 && !distintos.contains(cfop)) distintos << cfop;
    return distintos;
}

QString Validar_CFOPDevolucao(const QList<int>& cfops, const std::function<bool(int)>& devolucao,
                              bool& todasDevolucao, const std::function<void(const std::exception&)>& erro) {
    // Cleared first, so a refusal or a failure returns with it false.
    todasDevolucao = false;
    bool viuDevolucao = false, viuOutro = false;
    for (const int cfop : cfops) {
        bool ehDevolucao = false;
        try {
            ehDevolucao = devolucao(cfop);
        } catch (const std::exception& e) {
            if (erro) erro(e);
            return QStringLiteral("<.NO_MSG.>");
        }
        (ehDevolucao ? viuDevolucao : viuOutro) = true;
        // The refusal comes at the first item that completes the mix, without scanning the rest.
        if (viuDevolucao && viuOutro)
            return QStringLiteral(
                "Itens com CFOP de Devolução não podem ser informados com outros CFOPs na mesma nota fiscal. "
                "Neste caso devem ser realizadas notas diferentes. Ex: Não podem ser informados CFOPs "
                "5202/5411 junto com CFOP 5949, neste caso devem ser feitas duas notas, uma para CFOPs "
                "5202/5411 e outra para o CFOP 5949.");
    }
    // An empty list sets neither flag, so todasDevolucao stays false and the answer is "".
    todasDevolucao = viuDevolucao;
    return QString();
}

QString Recusa_PerdasDevolucao(int operacao, bool todasDevolucao) {
    if (operacao != Op::SaidasPerdas || !todasDevolucao) return QString();
    return QStringLiteral(
        "Não é permitido utilizar CFOP de devolução em operação de saída por perdas. Favor revisar suas "
        "configurações de CFOP.");
}

// Homologation operations count under "mrq4151" and every other operation under "mrq415".
QString Programa_Estatistica(int operacao) {
    return Op::isHomologacao(operacao) ? QStringLiteral("mrq4151") : QStringLiteral("mrq415");
}

}  // namespace RegrasProcessar
