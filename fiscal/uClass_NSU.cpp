/*
 * Hands out a branch's NSU numbers and records each one used in nsuseq. Get_Sequencia_NSU_Lancar
 * reads the counter under a lock and takes the highest restart cycle from nsuseq. It then skips
 * the numbers already used, stores the next counter value and remembers the cycle in reinicio_.
 * Inserir stamps its nsuseq row with that cycle, and Validar refuses a cycle of zero or less, so
 * Get must run before Inserir. Rollback moves the counter back by kRecuoNSU. Each public step runs
 * under Protege, inside its own transaction only when transacaoPropria is set.
 */
#include "fiscal/uClass_NSU.h"

#include <optional>

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"

namespace {

// Going back by more than one lets the numbers of the failed posting be handed out again, while
// the skip over nsuseq passes those another terminal recorded meanwhile.
constexpr std::int64_t kRecuoNSU = 15;

// The key names the branch and the NSU_S sequence type, with an empty series text.
TReg_ChaveSEQ3 serieNSU(std::int32_t filial) {
    return {filial, TTipoSequencia::NSU_S, QString()};
}

}  // namespace

// The storage choice is fixed at construction from the host parameter. It decides whether every
// counter read and write goes through the branch's series sequence or through scfseq.
TClass_NSU::TClass_NSU(int canal)
    : TClass_Base(canal, QStringLiteral("TClass_NSU")),
      porSerie_(ParametrosHost::SerieNaChave()),
      filial_(std::make_unique<TClass_Filial>(canal)) {}

TClass_NSU::~TClass_NSU() = default;

// The counter as stored, read with a lock; 1 when the branch has none.
std::int64_t TClass_NSU::Ler_Contador(std::int32_t filial, bool& existe) {
    existe = false;
    if (porSerie_) {
        // A negative result means no counter exists, so existe is false. Any value below 1 becomes
        // 1: for example, -1 gives 1 with existe false, and 0 gives 1 with existe true.
        const std::int32_t n = filial_->Get_SeqProxNF(serieNSU(filial), true);
        existe = n >= 0;
        return n < 1 ? 1 : n;
    }
    // FOR UPDATE keeps the branch's row locked until the surrounding transaction ends. When no row
    // is found, existe stays false and the count starts at 1.
    Envia_SQL(QStringLiteral("select seq_nsu from scfseq where seq_fg=:fg FOR UPDATE"));
    MapaLinha::Valores(Canal()).inteiro(filial);
    Exec_SQL(Canal(), EXEC_ABRIR);
    if (Exec_SQL(Canal(), EXEC_EOF)) return 1;
    existe = true;
    const std::int64_t n = LeituraCampos::Inteiro64Padrao(Canal(), QStringLiteral("seq_nsu"), 0);
    return n < 1 ? 1 : n;
}

// "" or the series' refusal.
QString TClass_NSU::Gravar_Contador(std::int32_t filial, std::int64_t valor, bool existe) {
    if (porSerie_) {
        QString st;
        // The series sequence stores 32 bits, so the 64-bit value is narrowed here.
        filial_->Set_SeqProxNF(serieNSU(filial), static_cast<std::int32_t>(valor), st);
        return st;
    }
    MapaLinha::Linha l{QStringLiteral("scfseq")};
    l.inteiro("seq_fg", "fg", filial).chave().inteiro("seq_nsu", "nsu", valor);
    if (existe) {
        l.atualiza(Canal());
        return QString();
    }
    // A branch without its counter row gets one; the skip over nsuseq carries the next call past
    // the numbers already used.
    Envia_SQL(QStringLiteral("delete from scfseq where seq_fg=:fg"));
    MapaLinha::Valores(Canal()).inteiro(filial);
    Exec_SQL(Canal(), EXEC_EXECUTAR);
    MapaLinha::Linha nova{QStringLiteral("scfseq")};
    nova.inteiro("seq_fg", "fg", filial)
        .inteiro("seq_ult_nota", "nota", 1)
        .inteiro("seq_ult_pedido", "pedido", 1)
        .inteiro("seq_nsu", "nsu", 1);
    nova.insere(Canal());
    return QString();
}

// Takes the highest cycle across all branches, since there is no branch filter, and never less
// than 1.
std::int32_t TClass_NSU::Ler_Reinicio() {
    Envia_SQL(QStringLiteral("select max(nsu_seq_reinicio) as nsu_seq_reinicio from nsuseq"));
    Exec_SQL(Canal(), EXEC_ABRIR);
    if (Exec_SQL(Canal(), EXEC_EOF)) return 1;
    const std::int32_t r = LeituraCampos::InteiroPadrao(Canal(), QStringLiteral("nsu_seq_reinicio"), 0);
    return r < 1 ? 1 : r;
}

bool TClass_NSU::NSU_Usado(std::int32_t filial, std::int64_t nsu, std::int32_t reinicio) {
    Envia_SQL(QStringLiteral("select nsu_sequencia from nsuseq where nsu_fg=:fg and nsu_sequencia=:nsu "
                             "and nsu_seq_reinicio=:reinicio"));
    MapaLinha::Valores v(Canal());
    v.inteiro(filial);
    // Bound as text, the same form Inserir writes into nsu_sequencia.
    v.texto(QString::number(nsu));
    v.inteiro(reinicio);
    Exec_SQL(Canal(), EXEC_ABRIR);
    return !Exec_SQL(Canal(), EXEC_EOF);
}

std::int64_t TClass_NSU::Get_Sequencia_NSU_Lancar(std::int32_t filial, bool transacaoPropria) {
    return Protege(QStringLiteral("Get_Sequencia_NSU_Lancar"), [&]() -> std::int64_t {
        std::optional<TransacaoHost> transacao;
        if (transacaoPropria) transacao.emplace();
        bool existe = false;
        std::int64_t nsu = Ler_Contador(filial, existe);
        std::int32_t reinicio = Ler_Reinicio();
        // Past kMaiorNSU, the count wraps to 1 in a new cycle. Used numbers are skipped. For
        // example, with the counter at 7 and numbers 7 and 8 used in the current cycle, the call
        // returns 9 and stores 10.
        for (;;) {
            if (nsu > kMaiorNSU) {
                nsu = 1;
                ++reinicio;
            }
            if (!NSU_Usado(filial, nsu, reinicio)) break;
            ++nsu;
        }
        const QString st = Gravar_Contador(filial, nsu + 1, existe);
        // A refusal from the counter write throws, so nothing is committed.
        if (!st.isEmpty()) throw Exception(QStringLiteral("Erro em _Class_Filial.set_sequence_NF: ") + st);
        if (transacao) transacao->Commit();
        // Kept so that the next Validar and Inserir use the cycle this number belongs to.
        reinicio_ = reinicio;
        transacaoPropria_ = transacaoPropria;
        return nsu;
    });
}

void TClass_NSU::Rollback_Sequencia_NSU_Lancar(std::int32_t filial, bool transacaoPropria, QString& status) {
    // Left as the default error when Protege catches an exception, so a failure never reads as
    // success.
    status = Status::kErroDefault;
    Protege(QStringLiteral("Rollback_Sequencia_NSU_Lancar"), [&] {
        std::optional<TransacaoHost> transacao;
        if (transacaoPropria) transacao.emplace();
        bool existe = false;
        const std::int64_t atual = Ler_Contador(filial, existe);
        // Floored at 1: a counter of 40 goes back to 25, and a counter of 10 goes back to 1.
        const std::int64_t valor = atual - kRecuoNSU < 1 ? 1 : atual - kRecuoNSU;
        // The series' own refusal comes back as the status; the guard rolls back.
        const QString st = Gravar_Contador(filial, valor, existe);
        if (!st.isEmpty()) {
            status = st;
            return;
        }
        if (transacao) transacao->Commit();
        transacaoPropria_ = false;
        status.clear();
    });
}

// Only the first failing check is reported. The supplier is required only for base operation 1.
// The series is checked only when the counter is kept by series, and must then be 1 to 3
// characters.
void TClass_NSU::Validar(const TReg_NSUSEQ& r, QString& status) const {
    status.clear();
    if (r.Filial <= 0)
        status = QStringLiteral("Filial não pode ser ZERO/Negativa");
    else if (r.NSU <= 0)
        status = QStringLiteral("Número NSU não pode ser ZERO/Negativo");
    else if (reinicio_ <= 0)
        status = QStringLiteral("Sequência de reinício inválida: execute o método \"Get_Sequencia_NSU_Lancar\"");
    else if (r.TipoNota <= 0)
        status = QStringLiteral("Tipo de nota inválido");
    else if (r.Nota <= 0)
        status = QStringLiteral("Número da nota inválido");
    else if (r.BaseOperacao == 1 && r.Fornecedor < 1)
        status = QStringLiteral("Código do fornecedor inválido");
    else if (!r.DataEmissao.isValid())
        status = QStringLiteral("Data de emissão da nota é inválida");
    else if (r.HoraEmissao.trimmed().isEmpty())
        status = QStringLiteral("Hora de emissão da nota é inválida");
    else if (porSerie_ && (r.Serie.isEmpty() || r.Serie.size() > 3))
        status = QStringLiteral("A série da nota é inválida");
}

void TClass_NSU::Inserir(const TReg_NSUSEQ& registro, QString& status) {
    // Stays the default error unless the whole insert completes.
    status = Status::kErroDefault;
    Protege(QStringLiteral("Inserir"), [&] {
        Valida_Tabela(Canal());
        Validar(registro, status);
        if (!status.isEmpty()) return;
        TReg_NSUSEQ r = registro;
        // Stamped with the cycle from the last Get_Sequencia_NSU_Lancar, not with the cycle the
        // caller passed.
        r.Reinicio = reinicio_;
        // Base operations 0 and 2 always store supplier 0, whatever the caller sent.
        if (r.BaseOperacao == 0 || r.BaseOperacao == 2) r.Fornecedor = 0;
        MapaLinha::Linha l{QStringLiteral("nsuseq")};
        l.inteiro("nsu_fg", "fg", r.Filial)
            .texto("nsu_sequencia", "seq", QString::number(r.NSU))
            .inteiro("nsu_seq_reinicio", "reinicio", r.Reinicio)
            .inteiro("nsu_base_oper", "baseoper", r.BaseOperacao)
            .inteiro("nsu_tipo_nota", "tiponota", r.TipoNota)
            .inteiro("nsu_num_nota", "numnota", r.Nota)
            .inteiro("nsu_cod_forn", "forn", r.Fornecedor)
            .data("nsu_dt_emissao", "emiss", r.DataEmissao)
            .texto("nsu_hora_emissao", "hora", r.HoraEmissao)
            .texto("nsu_obs", "obs", r.Obs);
        // The series column is written only when the counter is kept by series.
        if (porSerie_) l.texto("nsu_serie", "serie", r.Serie);
        l.insere(Canal());
        // Holds the last row inserted, with its cycle and supplier as stored.
        ultimo_ = r;
        status.clear();
    });
}
