// The entries of the cash diary: validation, the sequence check, and the rows of an entry.

#include "payments/uClass_Diario.h"

#include <QThread>

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Chaves.h"
#include "payments/ConsultaLinhas.h"
#include "platform/host/dk_cmyf.h"

namespace {

using MapaLinha::Forma;
using MapaLinha::Linha;

// A drawn sequence is new at the next second or counter value, so a few tries always suffice; the
// bound keeps a broken key source from holding the posting forever.
constexpr int kTentativasSequencia = 50;
// Between tries the thread sleeps 60 ms so that the clock behind the next key has moved. With 50
// redraws the waiting adds up to about 3 s (50 × 60 ms) before insereLancamento gives up.
constexpr unsigned long kPausaSequenciaMs = 60;

const QString kClasseDiario = QStringLiteral("TClass_Diario");

// The entry's own columns of scclct2 (the key and the user are added apart).
const MapaLinha::Tabela<TReg_SCCLCT2>& tabelaScclct2() {
    // Built once, on first use. Each entry pairs a column with its parameter name, form and field.
    // MapaLinha::acrescenta appends them after the key, so the scclct2 insert carries the entry's
    // own values.
    static const MapaLinha::Tabela<TReg_SCCLCT2> t{
        "scclct2",
        {{"lct_td", "td", Forma::Inteiro, &TReg_SCCLCT2::lct_td},
         {"lct_cod_vend", "codvend", Forma::Inteiro, &TReg_SCCLCT2::lct_cod_vend},
         {"lct_grupo", "grupo", Forma::Inteiro, &TReg_SCCLCT2::lct_grupo},
         {"lct_conta", "conta", Forma::Inteiro, &TReg_SCCLCT2::lct_conta},
         {"lct_dt_lcto", "dtlcto", Forma::Data, &TReg_SCCLCT2::lct_dt_lcto},
         {"lct_pedido", "pedido", Forma::Texto, &TReg_SCCLCT2::lct_pedido},
         {"lct_empresa", "empresa", Forma::Inteiro, &TReg_SCCLCT2::lct_empresa},
         {"lct_cod_cliente", "cliente", Forma::Inteiro, &TReg_SCCLCT2::lct_cod_cliente},
         {"lct_complem", "comple", Forma::Texto, &TReg_SCCLCT2::lct_complem},
         {"lct_mod_pgto", "modpgto", Forma::Inteiro, &TReg_SCCLCT2::lct_mod_pgto},
         {"lct_vlr_lctos", "valor", Forma::Dec2, &TReg_SCCLCT2::lct_vlr_lctos},
         {"lct_sinal", "sinal", Forma::Inteiro, &TReg_SCCLCT2::lct_sinal},
         {"lct_fg_recebeu", "fgrecebeu", Forma::Inteiro, &TReg_SCCLCT2::lct_fg_recebeu},
         {"lct_fg_mov", "fgmov", Forma::Inteiro, &TReg_SCCLCT2::lct_fg_mov}}};
    return t;
}

// Reported when every drawn sequence met an existing row. It names the box and the terminal that
// were contended.
QString semSequenciaLivre(const TReg_SCCLCT2& e) {
    return QStringLiteral(
               "Não foi possível obter uma sequência livre para o lançamento no caixa %1 do terminal %2.")
        .arg(e.lct_caixa)
        .arg(e.lct_terminal);
}

QString faltaInformar(const QString& nome) {
    return QStringLiteral("Falta informar %1").arg(nome);
}

QString verdadeiro(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// The key of every row of an entry: terminal, box, box date and sequence.
Linha linhaLancamento(const QString& tabela, const TReg_SCCLCT2& e) {
    // The four columns are marked as the key through chave(). The same key is reused for the
    // scclct2, scclct5, scclct7, scclct12 and scclct13 rows, so every row of one entry carries the
    // sequence that scclct2 was finally inserted with. For this reason scclct2 is inserted before
    // the others are built.
    Linha l(tabela);
    l.texto("lct_terminal", "terminal", e.lct_terminal)
        .inteiro("lct_caixa", "caixa", e.lct_caixa)
        .data("lct_data", "data", e.lct_data)
        .texto("lct_seq", "seq", e.lct_seq)
        .chave();
    return l;
}

}  // namespace

TClass_Diario::TClass_Diario(int canal) : TClass_Base(canal, kClasseDiario) {}

// Validation runs first, then the box insert (scclct2, then 5, 7 and 12), then the scclct13 row,
// only for an authorising seller. Each step writes status, and the first non-empty status stops
// the chain, leaving earlier rows to the caller's transaction. The sequence check is passed to
// inserirCaixa as its permission to redraw a repeated sequence.
void TClass_Diario::Gravar_Novo(TReg_SCCLCT2& e, bool checarSequencia, bool ultimoLcto, QString& status) {
    // Because status starts as the default error, any way out of the steps that does not reach the
    // final clear reports a failure, not success.
    status = Status::kErroDefault;
    // Checked before any work, so a user without the right never touches the entry, not even its
    // sequence.
    if (!Pode_Cadastrar()) {
        status = QStringLiteral("Usuário %1 sem acesso a cadastrar").arg(ParametrosHost::UsuarioLogado());
        return;
    }
    Protege(QStringLiteral("Gravar_Novo"), [&] {
        Valida_Informacao(e, false, status);
        if (!status.isEmpty()) return;
        inserirCaixa(e, ultimoLcto, checarSequencia, status);
        if (!status.isEmpty()) return;
        if (e.lct_colaborador_autorizou > 0) {
            InserirUsr_Alterou(e, status);
            if (!status.isEmpty()) return;
        }
        status.clear();
    });
}

// The date part comes from the entry's posting date when that date is valid, otherwise from today.
// The time part is always the current time, so two draws taken a pause apart differ even on the
// same posting date.
void TClass_Diario::novaSequencia(TReg_SCCLCT2& e) {
    const QDateTime agora = QDateTime::currentDateTime();
    const QDate dia = e.lct_dt_lcto.isValid() ? e.lct_dt_lcto : agora.date();
    e.lct_seq = Gera_Chave_Unica(QDateTime(dia, agora.time()));
}

// The checks run in a fixed order and only the first failure is reported. For example, grupo 3
// with conta 0 gives "Falta informar GRUPO E/OU CONTA" even when the value is also missing. The
// bool argument is not read.
void TClass_Diario::Valida_Informacao(const TReg_SCCLCT2& e, bool, QString& status) const {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Valida_Informacao"), [&] {
        QString falta;
        if (e.lct_caixa < 0 || e.lct_caixa > 9)
            falta = QStringLiteral("NUMERO DO CAIXA ESTA INVÁLIDO");
        else if (e.lct_terminal.trimmed().isEmpty())
            falta = QStringLiteral("TERMINAL DE LANCAMENTO");
        else if (e.lct_seq.trimmed().isEmpty())
            falta = QStringLiteral("SEQUENCIA DE LANCAMENTO");
        else if (e.lct_grupo <= 0 || e.lct_conta <= 0)
            falta = QStringLiteral("GRUPO E/OU CONTA");
        else if (e.lct_vlr_lctos <= Currency())
            falta = QStringLiteral("VALOR DO LANCAMENTO");
        else if (e.lct_fg_recebeu <= 0)
            falta = QStringLiteral("FILIAL DE RECEBIMENTO");
        else if (e.lct_fg_mov <= 0)
            falta = QStringLiteral("FILIAL DE LANCAMENTO - FG MOV");
        else if (e.lct_usuario.trimmed().isEmpty())
            falta = QStringLiteral("USUARIO");
        status = falta.isEmpty() ? QString() : faltaInformar(falta);
    });
}

// This path does not redraw, so a repeated sequence surfaces as a failure through inserirCaixa's
// Protege instead of being retried.
void TClass_Diario::InserirCaixa_Novo(TReg_SCCLCT2& e, bool ultimoLcto, QString& status) {
    inserirCaixa(e, ultimoLcto, false, status);
}

// Terminals that post on one box at once (the transfer's box is one per branch) can draw the same
// sequence, and the second insert then meets the first's row, committed or not: that entry gets a
// new sequence instead of failing on the key. The key itself is the check, so no read before it.
bool TClass_Diario::insereLancamento(TReg_SCCLCT2& e, bool novaSeRepetida) {
    for (int tentativas = 0;; ++tentativas) {
        // The row is rebuilt on each pass because novaSequencia may have changed lct_seq since the
        // last try.
        Linha l = linhaLancamento(QStringLiteral("scclct2"), e);
        MapaLinha::acrescenta(l, tabelaScclct2(), e);
        // The stored user is always the logged one; Valida_Informacao only checks that lct_usuario
        // is present.
        l.texto("lct_usuario", "usuario", ParametrosHost::UsuarioLogado());
        try {
            l.insere(Canal());
            return true;
        } catch (const Exception& falha) {
            // A failure is retried only when Get_Tipo_Erro_BD classifies it as 3 and redrawing is
            // allowed. Every other failure propagates to inserirCaixa's Protege.
            if (!novaSeRepetida || Get_Tipo_Erro_BD(falha) != 3) throw;
        }
        // Counting from 0, the insert is tried 51 times (the first try plus 50 redraws) before
        // false is returned.
        if (tentativas >= kTentativasSequencia) return false;
        QThread::msleep(kPausaSequenciaMs);
        novaSequencia(e);
    }
}

void TClass_Diario::inserirCaixa(TReg_SCCLCT2& e, bool ultimoLcto, bool novaSeRepetida, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("InserirCaixa_Novo"), [&] {
        // The server's clock of the logged branch, on channel 1 whatever this object's channel is.
        horaLancamento_ = H_D_S(1, ParametrosHost::FilialLogada(), 1).time();
        if (!insereLancamento(e, novaSeRepetida)) {
            status = semSequenciaLivre(e);
            return;
        }
        e.lct_hora_lcto = DateUtil::textoHora(horaLancamento_);

        // The rows follow scclct2 in this order, and a message from any step stops the rest. Rows
        // already inserted are not undone here; they are left to the caller's transaction.
        Lanca_Info_AdicionalCaixa(e, status);
        if (!status.isEmpty()) return;
        Lanca_Mapas(e, ultimoLcto, status);
        if (!status.isEmpty()) return;
        InserirCaixa_ModalidadePgto(e, status);
    });
}

void TClass_Diario::Lanca_Info_AdicionalCaixa(const TReg_SCCLCT2& e, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Lanca_Info_AdicionalCaixa"), [&] {
        linhaLancamento(QStringLiteral("scclct5"), e)
            .texto("lct_hora_lcto", "hora", e.lct_hora_lcto)
            .inteiro("lct_origem_lcto", "origem_lcto", e.lct_origem_lcto)
            .insere(Canal());
        status.clear();
    });
}

// The map amounts must either total zero or add up exactly to the entry's value. For an entry of
// 100.00, maps of 60.00 and 40.00 pass and give two scclct7 rows, while a single 60.00 is refused
// as divergent.
void TClass_Diario::Lanca_Mapas(const TReg_SCCLCT2& e, bool ultimoLcto, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Lanca_Mapas"), [&] {
        Currency soma;
        for (const TReg_Mapa_Caixa& m : e.lct_mapas) soma += m.Valor;
        // When the maps total zero, a money-in or money-out entry (sinal 1 or 2) is refused. An
        // entry with sinal 0 may post with no maps.
        if (soma.isZero() && (e.lct_sinal == 1 || e.lct_sinal == 2)) {
            status = QStringLiteral(
                "Para realizar esta operação é necessário estornar o pagamento do cheque/cartão.");
            return;
        }
        if (!soma.isZero() && soma != e.lct_vlr_lctos) {
            status = QStringLiteral(
                "O sistema encontrou divergência entre valor(es) lançado(s) para o(s) mapa(s) e valor "
                "lançado para o "
                "caixa.");
            return;
        }
        for (const TReg_Mapa_Caixa& m : e.lct_mapas) {
            // A map with an empty name or a zero amount writes no row, though an unnamed amount
            // still counts in the sum checked above.
            if (m.Mapa.isEmpty() || m.Valor.isZero()) continue;
            linhaLancamento(QStringLiteral("scclct7"), e)
                .texto("lct_mapa_caixa", "lct_mapa", m.Mapa)
                .decimal("lct_vlr_lctos", "valor", m.Valor)
                .insere(Canal());
        }
        // Both log lines are written whether or not any map row was inserted.
        AddLogFile(QStringLiteral("INSERT - SCCLCT7"), kClasseDiario, QStringLiteral("LANCAR_MAPAS"));
        AddLogFile(QStringLiteral("INSERT - SCCLCT7"), kClasseDiario,
                   QStringLiteral("UltimoLcto: ") + verdadeiro(ultimoLcto) +
                       QStringLiteral(" tsd_Recebimento: ") + verdadeiro(e.lct_sinal == 1));
        status.clear();
    });
}

void TClass_Diario::InserirCaixa_ModalidadePgto(const TReg_SCCLCT2& e, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("InserirCaixa_ModalidadePgto"), [&] {
        linhaLancamento(QStringLiteral("scclct12"), e)
            .inteiro("lct_modalidade_pgto", "modalidade_pgto", e.lct_modalidade_pgto)
            .inteiro("lct_id_tef", "Identificadortef", e.lct_id_tef)
            .insere(Canal());
        status.clear();
    });
}

void TClass_Diario::InserirUsr_Alterou(const TReg_SCCLCT2& e, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("InserirUsr_Alterou"), [&] {
        const int c = Canal();
        // A code that is not a seller writes nothing.
        if (ConsultaLinhas::Abre(c, QStringLiteral("select * from carven where ven_cod_vend = :vend"),
                                 [&](MapaLinha::Valores& v) { v.inteiro(e.lct_colaborador_autorizou); })) {
            // insereOuAtualiza keeps one scclct13 row per entry key. The date and hour come from
            // the database's CURRENT_DATE and CURRENT_TIME, not from this machine.
            linhaLancamento(QStringLiteral("scclct13"), e)
                .inteiro("lct_colaborador_autorizou", "ColaboradorAut", e.lct_colaborador_autorizou)
                .expressao("lct_data_autorizou", QStringLiteral("CURRENT_DATE"))
                .expressao("lct_hora_lcto", QStringLiteral("CURRENT_TIME"))
                .insereOuAtualiza(c);
        }
        // An authoriser who is not a seller still ends with an empty status, so the posting goes
        // on without the row.
        status.clear();
    });
}

void TClass_Diario::Get_StatusConta(int grupo, int conta, bool& caixaDiario, bool& caixaGeral,
                                    bool& financeiro, QString& status) {
    status = Status::kErroDefault;
    // This check runs outside Protege and before the outputs are reset, so on this refusal the
    // three flags keep the caller's values.
    if (grupo < 1 || conta < 1) {
        status = faltaInformar(QStringLiteral("GRUPO E/OU CONTA"));
        return;
    }
    Protege(QStringLiteral("Get_StatusConta"), [&] {
        // Reset first, so that an account that is not found reports all three options as off.
        caixaDiario = caixaGeral = financeiro = false;
        const int c = Canal();
        const bool achou = ConsultaLinhas::Abre(
            c,
            QStringLiteral("select cad_lanc_cx_diario,cad_lanc_cx_geral,cad_lanc_cx_financ from scccad where "
                           "cad_grupo=:gp and cad_conta=:cta"),
            [&](MapaLinha::Valores& v) {
                v.inteiro(grupo);
                v.inteiro(conta);
            });
        if (!achou) {
            status = QStringLiteral(
                         "Não foi possivel localizar opções de lançamento referente ao grupo %1 Conta %2")
                         .arg(grupo)
                         .arg(conta);
            return;
        }
        // Read from the scccad row just opened on the same channel, before anything else runs on
        // that channel.
        caixaDiario = LeituraCampos::Flag(c, QStringLiteral("cad_lanc_cx_diario"));
        caixaGeral = LeituraCampos::Flag(c, QStringLiteral("cad_lanc_cx_geral"));
        financeiro = LeituraCampos::Flag(c, QStringLiteral("cad_lanc_cx_financ"));
        status.clear();
    });
}
