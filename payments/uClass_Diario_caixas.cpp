// The boxes of a terminal: its identification, finding (off-line: making) its open box, opening
// and reopening a box, a box's header, and the fixed box of a branch's transfers.

#include <QDir>
#include <algorithm>

#include "consumer_fiscal/uClass_HomologacaoECF.h"
#include "customers/ClienteUtil.h"
#include "framework/DateUtil.h"
#include "framework/IniFile.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilCompactacao.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/UtilDLL_Log.h"
#include "framework/UtilDLL_Texto.h"
#include "payments/ConsultaLinhas.h"
#include "payments/uClass_Diario.h"
#include "platform/host/dk_cmyf.h"

namespace {

namespace LC = LeituraCampos;
using ConsultaLinhas::Abre;
using ConsultaLinhas::LigaData;
using MapaLinha::Forma;
using MapaLinha::Linha;

// Uses the same class name as the diary's entries, so box logs and entry logs are grouped
// together.
const QString kClasseDiarioCaixas = QStringLiteral("TClass_Diario");
// The boxes of a terminal on a date are numbered from 1 to this value, and Find_UltimoCaixaFechado
// scans them in that order.
constexpr int kMaiorCaixa = 9;
// Also the width of the terminal part of the transfer box text read by Set_Caixa_Transferencia.
constexpr int kTamanhoTerminal = 20;
// The server time of a reopening is read here, apart from the object's channel.
constexpr int kCanalHora = 5;

// The full header of a box as Get_Info_Caixa reads it; lct_auditado is read as a 0/1 flag.
const MapaLinha::Tabela<TReg_SCCLCT1>& tabelaScclct1() {
    static const MapaLinha::Tabela<TReg_SCCLCT1> t{
        "scclct1",
        {{"lct_caixa", "caixa", Forma::Inteiro, &TReg_SCCLCT1::lct_caixa},
         {"lct_data", "data", Forma::Data, &TReg_SCCLCT1::lct_data},
         {"lct_terminal", "terminal", Forma::Texto, &TReg_SCCLCT1::lct_terminal},
         {"lct_dt_abertura", "dt_abertura", Forma::Data, &TReg_SCCLCT1::lct_dt_abertura},
         {"lct_dt_fechamento", "dt_fechamento", Forma::Data, &TReg_SCCLCT1::lct_dt_fechamento},
         {"lct_hora_i", "hora_i", Forma::Texto, &TReg_SCCLCT1::lct_hora_i},
         {"lct_hora_f", "hora_f", Forma::Texto, &TReg_SCCLCT1::lct_hora_f},
         {"lct_vlr_abertura", "vlr_abertura", Forma::Dec2, &TReg_SCCLCT1::lct_vlr_abertura},
         {"lct_usuario", "usuario", Forma::Texto, &TReg_SCCLCT1::lct_usuario},
         {"lct_auditado", "auditado", Forma::Flag01, &TReg_SCCLCT1::lct_auditado}}};
    return t;
}

// The box a terminal's user row points at: a date that is none as the null date, a number that is
// none as 0.
const MapaLinha::Tabela<TReg_SCCLCT2> kCaixaDoUsuario{
    "sccusr",
    {{"usr_data", "", Forma::Data, &TReg_SCCLCT2::lct_data},
     {"usr_caixa", "", Forma::Inteiro, &TReg_SCCLCT2::lct_caixa, MapaLinha::SeNaoNumero{0}}}};

// The box of a terminal on a date, by the box's key.
bool selecionaCaixa(int canal, const QString& sql, const QString& terminal, QDate data, int caixa) {
    // The values are bound in this order, so every query passed in must name terminal, date and
    // box in that order.
    return Abre(canal, sql, [&](MapaLinha::Valores& v) {
        v.texto(terminal);
        LigaData(v, data);
        v.inteiro(caixa);
    });
}

// The terminal as a LIKE pattern: a final "**" matches any ending; its own "%", "_" and "\" match
// themselves, so that a terminal named with them never reads another terminal's box.
QString padraoTerminal(const QString& terminal) {
    // Example: "LOJA**" becomes the escaped "LOJA" followed by "%", which matches any terminal
    // starting with LOJA. "CX_1" without the ending matches only CX_1 itself, because its "_" is
    // escaped.
    const bool prefixo = terminal.endsWith(QLatin1String("**"));
    const QString base = prefixo ? terminal.chopped(2) : terminal;
    const QString p = Escapa_Like(base);
    return prefixo ? p + QLatin1Char('%') : p;
}

QString msgEncerramento(int caixa, const QString& terminal) {
    return QStringLiteral(
               "Este caixa <%1>%2 encontra-se em processo de encerramento. Lançamento não permitido.")
        .arg(caixa)
        .arg(terminal);
}

QString msgErroOffLine(const QString& acao, const QString& terminal, const QString& erro) {
    return QStringLiteral("Ocorreu um erro ao tentar %1 o caixa(%2) em modo off-line.\r\rErro: %3")
        .arg(acao, terminal, erro);
}

// The branch number fitted to four characters by Alinha_Str; it is appended to every terminal
// identification.
QString sufixoFilial(int filial) {
    return Alinha_Str(QString::number(filial), 4, false);
}

}  // namespace

// What Get_Caixa_Aberto reads of a box row before the channel runs anything else; a box with a
// closing date is closed.
struct TClass_Diario::LinhaCaixa {
    QDate abertura;
    QString horaAbertura;
    // Read as text, so a null closing date and an empty one both count as open.
    QString fechamento;
    QString obs;
    // Only the closing date decides here, whereas Find_UltimoCaixaFechado needs the closing hour
    // too.
    bool fechado() const { return !fechamento.trimmed().isEmpty(); }
};

namespace {

const MapaLinha::Tabela<TClass_Diario::LinhaCaixa>& tabelaLinhaCaixa() {
    using L = TClass_Diario::LinhaCaixa;
    static const MapaLinha::Tabela<L> t{
        "scclct1",
        {{"lct_dt_abertura", "dt_abertura", Forma::Data, &L::abertura},
         {"lct_hora_i", "hora_i", Forma::TextoLongo, &L::horaAbertura},
         {"lct_dt_fechamento", "dt_fechamento", Forma::TextoLongo, &L::fechamento},
         {"lct_obs", "obs", Forma::TextoLongo, &L::obs}}};
    return t;
}

}  // namespace

// Example: "CP@x@10@1" splits after the prefix into x, 10 and 1, and the third field is "1", so
// the result is true. A text with fewer than three fields gives an empty third value and false, as
// does any text that does not start with "CP@".
bool TClass_Diario::Obs_EmEncerramento(const QString& obs) {
    if (!obs.startsWith(QLatin1String("CP@"))) return false;
    return obs.mid(3).split(QLatin1Char('@')).value(2) == QLatin1String("1");
}

// ---- terminal identification ------------------------------------------------------------------

void TClass_Diario::Get_Terminal_Lancamento(int filial, bool impressora, QString& terminal) {
    // Any failure leaves the identification as the caller had it.
    try {
        // Off-line mode always identifies the terminal by the fiscal printer, as does an explicit
        // request; the branch's own setting is then not read.
        if (ParametrosHost::Ligado(ParametroHost::CaixaOffLine) || impressora) {
            terminal = terminalImpressora(filial, terminal);
            return;
        }
        const int c = Canal();
        // GERAL stays when the branch has no scfpar row or its par_pre_venda is neither 1 nor 2.
        // For example, branch 12 with kind 0 gives GERAL followed by the four-character suffix of
        // 12.
        QString base = QStringLiteral("GERAL");
        if (Abre(c, QStringLiteral("select par_pre_venda from scfpar where par_fg=:fg"),
                 [&](MapaLinha::Valores& v) { v.inteiro(filial); })) {
            const int tipo = LC::InteiroPadrao(c, QStringLiteral("par_pre_venda"), 0);
            if (tipo == 1) base = Nome_Computador();
            if (tipo == 2) base = ParametrosHost::UsuarioLogado();
        }
        // Assigned last, so a failure anywhere above leaves the caller's text untouched; such a
        // failure is only logged below.
        terminal = base + sufixoFilial(filial);
    } catch (const std::exception& e) {
        AddLogFile(QString::fromUtf8(e.what()), kClasseDiarioCaixas,
                   QStringLiteral("Get_Terminal_Lancamento"));
    }
}

// "STAND", the printer's prefix, the last eight characters of its serial and the branch; the
// terminal as it was when the serial is missing or not registered.
QString TClass_Diario::terminalImpressora(int filial, const QString& terminal) {
    // The serial comes from sistema.ini in the program folder, with surrounding spaces trimmed
    // before use.
    const TIniFile ini(QDir(Host_PastaPrograma()).filePath(QStringLiteral("sistema.ini")));
    const QString serie =
        ini.ReadString(QStringLiteral("Configuracao_Sistema"), QStringLiteral("Numero_Serie_ECF"), QString())
            .trimmed();
    if (serie.isEmpty()) return terminal;
    const int c = Canal();
    // The serial is looked up in its encrypted form. A serial with no mapecf row leaves the
    // identification as given.
    if (!Abre(
            c, QStringLiteral("select ecf_marca_ecf from mapecf where ecf_serie_ecf=:serie"),
            [&](MapaLinha::Valores& v) { v.texto(Criptografa_String(true, serie, kSementeSerieECF, true)); }))
        return terminal;
    const QString inicio = serie.left(2);
    // When either of the serial's first two characters is a digit, the prefix is the first two
    // characters of the registered brand; otherwise it is the serial's own first two. For example,
    // serial XY0012345678 gives STANDXY12345678 plus the branch suffix.
    const bool temDigito = std::any_of(inicio.begin(), inicio.end(), [](QChar ch) { return ch.isDigit(); });
    const QString prefixo = temDigito ? LC::TextoLongo(c, QStringLiteral("ecf_marca_ecf")).left(2) : inicio;
    return QStringLiteral("STAND") + prefixo + serie.right(8) + sufixoFilial(filial);
}

// ---- the open box -----------------------------------------------------------------------------

void TClass_Diario::Get_Caixa_Aberto(int filial, int, TReg_SCCLCT2& caixa, bool pularEncerramento,
                                     bool lerAbertura, bool manterTerminal, QString& status) {
    // The second branch argument is not read; the first branch identifies the terminal and
    // supplies the server clock.
    const QString metodo = QStringLiteral("Get_Caixa_Aberto");
    AddLogFile(QStringLiteral("INICIO - Get_Caixa_Aberto"), kClasseDiarioCaixas, metodo);
    // Logs the end on every way out of this method, including an exception passing through, so
    // each start line is paired with an end line.
    struct Fim {
        QString metodo;
        ~Fim() { AddLogFile(QStringLiteral("FIM - Get_Caixa_Aberto"), kClasseDiarioCaixas, metodo); }
    } fim{metodo};
    status = Status::kErroDefault;
    Protege(metodo,
            [&] { status = caixaAberto(filial, caixa, pularEncerramento, lerAbertura, manterTerminal); });
}

// The terminal of the box: the one identified now unless the caller keeps its own; empty when
// none is identified.
QString TClass_Diario::terminalDoCaixa(int filial, TReg_SCCLCT2& caixa, bool manterTerminal) {
    // The box part is cleared before the terminal is identified again. If identification fails,
    // the terminal stays empty and caixaAberto refuses rather than using a stale terminal.
    if (!manterTerminal) {
        caixa.lct_caixa = 0;
        caixa.lct_terminal.clear();
        caixa.lct_data = QDate();
        Get_Terminal_Lancamento(filial, false, caixa.lct_terminal);
    }
    return caixa.lct_terminal;
}

QString TClass_Diario::caixaAberto(int filial, TReg_SCCLCT2& caixa, bool pularEncerramento, bool lerAbertura,
                                   bool manterTerminal) {
    const int c = Canal();
    Valida_Tabela(c);
    // The date and hour come from the branch's server clock, not from this machine. They also
    // serve as the off-line box's date and opening hour.
    const QDate hoje = H_D_S(c, filial, 0).date();
    const QString agora = DateUtil::textoHora(H_D_S(c, filial, 1).time());
    const QString terminal = terminalDoCaixa(filial, caixa, manterTerminal);
    // Boxes of a terminal nobody identified would be shared by every such terminal.
    if (terminal.trimmed().isEmpty())
        return QStringLiteral(
            "Terminal de lançamento não identificado: verifique o número de série da impressora "
            "fiscal (sistema.ini) ou a identificação de terminal da filial.");
    // Off-line, the box is always box 1 of today with the current hour, whatever the terminal's
    // user row points at; the user row's box is therefore not read below.
    const bool offLine = ParametrosHost::Ligado(ParametroHost::CaixaOffLine);
    if (offLine) {
        caixa.lct_caixa = 1;
        caixa.lct_data = hoje;
        caixa.lct_dt_abertura = hoje;
        caixa.lct_hora_abertura = agora;
    }
    // Opens box 1 of today with a zero value. Given abrirCaixa's checks, this succeeds only while
    // none of the terminal's boxes dated today is closed, because once box n is closed only n+1
    // may be opened on the same date.
    auto abrirOffLine = [&] { return abrirCaixa(filial, 1, hoje, hoje, agora, Currency(), caixa); };

    // The terminal's current box.
    auto selecionaUsuario = [&] {
        return Abre(c, QStringLiteral("select * from sccusr where usr_terminal=:ter"),
                    [&](MapaLinha::Valores& v) { v.texto(terminal); });
    };
    // Off-line, a terminal without a user row gets one by opening a box. The row is then selected
    // again so that the reads below see it.
    bool achou = selecionaUsuario();
    if (!achou && offLine) {
        const QString erro = abrirOffLine();
        if (!erro.isEmpty()) return erro;
        achou = selecionaUsuario();
    }
    if (!achou) return QStringLiteral("Caixa não aberto ao usuário/terminal ") + terminal;
    if (!offLine) {
        // A lenient read: a user row without a date or a box number leaves a null date or box 0 in
        // caixa instead of failing.
        MapaLinha::le(c, kCaixaDoUsuario, caixa, MapaLinha::Leitura::Branda);
    }
    // Must run while the sccusr row is still the channel's current row, before linhaDoCaixa runs
    // another query on the same channel.
    if (!pularEncerramento && LC::TextoLongo(c, QStringLiteral("usr_situacao")) == QLatin1String("1"))
        return msgEncerramento(caixa.lct_caixa, terminal);

    LinhaCaixa linha;
    const QString erro = linhaDoCaixa(filial, terminal, caixa, offLine, abrirOffLine, linha);
    if (!erro.isEmpty()) return erro;
    // On-line, a closed box is an error. Off-line, a box opened today is reopened, and an older
    // box is replaced by a new box 1 of today.
    if (linha.fechado()) {
        if (!offLine)
            return QStringLiteral("Caixa já está fechado para usuário/terminal de lançamento: ") + terminal;
        QString erro;
        const bool reabrir = linha.abertura == hoje;
        if (reabrir)
            ReaberturaCaixa(caixa, 1, Currency(), filial, erro);
        else
            erro = abrirOffLine();
        if (!erro.isEmpty())
            return msgErroOffLine(reabrir ? QStringLiteral("reabrir") : QStringLiteral("abrir"), terminal,
                                  erro);
    }
    // Done only on request, because the opening date and hour come from the box row rather than
    // from the terminal's user row.
    if (lerAbertura) {
        caixa.lct_dt_abertura = linha.abertura;
        caixa.lct_hora_abertura = linha.horaAbertura;
    }
    // The observation text is checked after any off-line reopening, so a box marked as closing is
    // refused even when it was just reopened.
    if (!pularEncerramento && Obs_EmEncerramento(linha.obs))
        return msgEncerramento(caixa.lct_caixa, terminal);
    return QString();
}

// The box's row: off-line, a missing box is opened and the first box found is reopened.
QString TClass_Diario::linhaDoCaixa(int filial, const QString& terminal, TReg_SCCLCT2& caixa, bool offLine,
                                    const std::function<QString()>& abrirOffLine, LinhaCaixa& linha) {
    // On-line, one select decides: a row found is returned, and a missing row is an error.
    // Off-line, a missing row on the first pass opens box 1 and selects again. A row found
    // off-line is reopened once and read again, so the row returned shows the reopened state. The
    // passes are capped at three selects.
    const int c = Canal();
    const QString sql = MapaLinha::sqlSelect(
        tabelaLinhaCaixa(), QStringLiteral(" where lct_terminal=:ter and lct_data=:dt and lct_caixa=:cx"));
    bool reaberto = false, aberto = false;
    for (int volta = 0;; ++volta) {
        const bool tem = volta < 3 && selecionaCaixa(c, sql, terminal, caixa.lct_data, caixa.lct_caixa);
        if (!tem) {
            // Off-line, a missing box is opened at most once and only on the first pass, so a box
            // that still cannot be found ends with the error.
            if (!offLine || volta > 0 || aberto)
                return QStringLiteral(
                           "Sequência ZERO não localizada na tabela de caixa para o usuário/terminal de "
                           "lançamento: ") +
                       terminal;
            const QString erro = abrirOffLine();
            if (!erro.isEmpty()) return msgErroOffLine(QStringLiteral("abrir"), terminal, erro);
            aberto = true;
            continue;
        }
        MapaLinha::le(c, tabelaLinhaCaixa(), linha, MapaLinha::Leitura::Estrita);
        if (!offLine || reaberto) return QString();
        QString ignorado;
        // The reopening's status is ignored; the next pass reads whatever the row then holds.
        ReaberturaCaixa(caixa, 1, Currency(), filial, ignorado);
        reaberto = true;
    }
}

// ---- opening and reopening --------------------------------------------------------------------

void TClass_Diario::Abrir_Caixa(int filialAbriu, int numeroCaixa, QDate dataAtual, QDate dataCaixa,
                                const QString& horaAbertura, Currency vlrAbertura, TReg_SCCLCT2& caixa,
                                QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Abrir_Caixa"), [&] {
        status = abrirCaixa(filialAbriu, numeroCaixa, dataAtual, dataCaixa, horaAbertura, vlrAbertura, caixa);
    });
}

// The checks run in order and the first failure is returned as the message. With dataAtual on day
// 10, box dates 10 to 14 pass, and 9 or 15 are refused.
QString TClass_Diario::abrirCaixa(int filialAbriu, int numeroCaixa, QDate dataAtual, QDate dataCaixa,
                                  const QString& hora, Currency vlrAbertura, const TReg_SCCLCT2& caixa) {
    const QString terminal = caixa.lct_terminal;
    if (numeroCaixa <= 0) return QStringLiteral("Informe o numero do Caixa ao qual esta abrir");
    if (numeroCaixa > kMaiorCaixa)
        return QStringLiteral("Número do caixa a ser aberto esta superior ao suportado (9)");
    if (dataCaixa >= dataAtual.addDays(5))
        return QStringLiteral("Data de Abertura esta ultrapassando 5 dias a data atual");
    if (dataCaixa < dataAtual)
        return QStringLiteral("Data de Abertura esta Retrocedendo a Data Atual do Dia");
    // The last closed box is sought on the date that the terminal's box part carries, not on the
    // date being opened.
    const int ultimo = Find_UltimoCaixaFechado(terminal, caixa.lct_data);
    if (ultimo == kMaiorCaixa && caixa.lct_data <= dataAtual && numeroCaixa > 1)
        return QStringLiteral("Número do caixa a ser aberto esta deve ser (1)");
    // On the same date, the number must follow the last closed box. With boxes 1 and 2 closed only
    // 3 is accepted, and with none closed any number given becomes 1.
    if (caixa.lct_data == dataCaixa) {
        if (ultimo == 0) numeroCaixa = 1;
        if (numeroCaixa != ultimo + 1)
            return QStringLiteral("Este caixa já foi aberto com esta data, favor informar outro caixa.");
    }
    if (terminal.size() > kTamanhoTerminal)
        return QStringLiteral("Numero máximo de caracteres no nome do caixa esta maior que 20 caracteres");
    if (terminal.trimmed().isEmpty()) return QStringLiteral("Falta informar TERMINAL DE LANCAMENTO");

    const int c = Canal();
    // The terminal's user row is first pointed at the new box, inserted or updated on the terminal
    // key. The box header is then inserted, and both writes go into the caller's transaction.
    Linha(QStringLiteral("sccusr"))
        .texto("usr_terminal", "ter", terminal)
        .chave()
        .inteiro("usr_caixa", "cx", numeroCaixa)
        .data("usr_data", "dt", dataCaixa)
        .insereOuAtualiza(c);
    Linha(QStringLiteral("scclct1"))
        .inteiro("lct_caixa", "cx", numeroCaixa)
        .texto("lct_terminal", "ter", terminal)
        .data("lct_data", "dt", dataCaixa)
        .data("lct_dt_abertura", "dt_ab", dataAtual)
        .texto("lct_hora_i", "hr_ab", hora)
        .decimal("lct_vlr_abertura", "vlr_ab", vlrAbertura)
        .texto("lct_usuario", "usr", ParametrosHost::UsuarioLogado())
        .inteiro("lct_fg_abriu", "fg_abriu", filialAbriu)
        .insere(c);
    return QString();
}

void TClass_Diario::ReaberturaCaixa(const TReg_SCCLCT2& caixa, int numeroCaixa, Currency vlrAbertura,
                                    int filial, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("ReaberturaCaixa"), [&] {
        const int c = Canal();
        Valida_Tabela(c);
        // The number to reopen must be between 1 and the terminal's current box.
        if (numeroCaixa < 1) {
            status = QStringLiteral("Falta informar %1").arg(QStringLiteral("CAIXA A REABRIR"));
            return;
        }
        if (numeroCaixa > caixa.lct_caixa) {
            status = QStringLiteral("Informe um caixa ja fechado");
            return;
        }
        Linha(QStringLiteral("sccusr"))
            .texto("usr_terminal", "trm", caixa.lct_terminal)
            .chave()
            .inteiro("usr_caixa", "cx", numeroCaixa)
            .data("usr_data", "daata", caixa.lct_data)
            .atualiza(c);
        const QString hora = DateUtil::textoHora(H_D_S(kCanalHora, filial, 1).time());
        // Reopening clears the closing date and hour, stamps the reopening hour from the
        // kCanalHora clock, zeroes lct_soma_pre and lct_soma_tele, and sets the opening value
        // given.
        Linha(QStringLiteral("scclct1"))
            .inteiro("lct_caixa", "cx", caixa.lct_caixa)
            .texto("lct_terminal", "term", caixa.lct_terminal)
            .data("lct_data", "data", caixa.lct_data)
            .chave()
            .nulo("lct_dt_fechamento", "dtfech")
            .nulo("lct_hora_f", "hrf")
            .texto("lct_hora_reabertura", "hreab", hora)
            .expressao("lct_soma_pre", QStringLiteral("0"))
            .expressao("lct_soma_tele", QStringLiteral("0"))
            .decimal("lct_vlr_abertura", "vlr_abertura", vlrAbertura)
            .atualiza(c);
        Lanca_Log(c, 3, kClasseDiarioCaixas, QStringLiteral("Reabertura de Caixa"),
                  QStringLiteral("Caixa:%1 Terminal:%2").arg(caixa.lct_caixa).arg(caixa.lct_terminal));
        status.clear();
    });
}

// Scans boxes 1 to 9 and stops at the first number with no row; an open box does not stop the
// scan. With box 1 closed, 2 open and 3 closed, the result is 3. With 1 closed, 2 missing and 3
// closed, it is 1.
int TClass_Diario::Find_UltimoCaixaFechado(const QString& terminal, QDate data) {
    return Protege(QStringLiteral("Find_UltimoCaixaFechado"), [&] {
        const int c = Canal();
        const QString sql = QStringLiteral(
            "select * from scclct1 where lct_terminal=:term and lct_data=:dt and lct_caixa=:cx ");
        int ultimo = 0;
        for (int numero = 1; numero <= kMaiorCaixa; ++numero) {
            if (!selecionaCaixa(c, sql, terminal, data, numero)) break;
            // A box counts as closed only when both its closing date and its closing hour are
            // filled.
            const bool fechado =
                !LC::TextoLongo(c, QStringLiteral("lct_dt_fechamento")).trimmed().isEmpty() &&
                !LC::TextoLongo(c, QStringLiteral("lct_hora_f")).trimmed().isEmpty();
            if (fechado) ultimo = numero;
        }
        return ultimo;
    });
}

// ---- headers ----------------------------------------------------------------------------------

void TClass_Diario::Get_Info_Caixa(const TReg_SCCLCT2& caixa, TReg_SCCLCT1& cabecalho, bool,
                                   QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Get_Info_Caixa"), [&] {
        const int c = Canal();
        Valida_Tabela(c);
        const QString sql = QStringLiteral(
            "select scclct1.*, usr_situacao from scclct1 join sccusr on lct_terminal=usr_terminal where "
            "lct_terminal "
            "like :term and lct_data=:dt and lct_caixa=:cx limit 1");
        // The terminal is matched as a LIKE pattern, joined to its user row. With a "**" ending,
        // the first matching box of any such terminal is taken; no match gives kEof.
        if (!selecionaCaixa(c, sql, padraoTerminal(caixa.lct_terminal), caixa.lct_data, caixa.lct_caixa)) {
            status = Status::kEof;
            return;
        }
        // Read into a local copy, so the caller's header changes only after a full strict read.
        TReg_SCCLCT1 r;
        MapaLinha::le(c, tabelaScclct1(), r, MapaLinha::Leitura::Estrita);
        const QString obs = LC::TextoLongo(c, QStringLiteral("lct_obs"));
        // With no observation text, the closing state comes from the user row's situation;
        // otherwise it comes from the text itself.
        r.EmEncerramento = obs.isEmpty()
                               ? LC::TextoLongo(c, QStringLiteral("usr_situacao")) == QLatin1String("1")
                               : Obs_EmEncerramento(obs);
        cabecalho = r;
        status.clear();
    });
}

void TClass_Diario::Set_Caixa_Transferencia(int filial, TReg_SCCLCT1& cabecalho, QString& status) {
    status = Status::kErroDefault;
    Protege(QStringLiteral("Set_Caixa_Transferencia"), [&] {
        const int c = Canal();
        Valida_Tabela(c);
        // Cleared first, so a branch without a transfer box reports box 0, an empty terminal and a
        // null date, with an empty status.
        cabecalho.lct_caixa = 0;
        cabecalho.lct_terminal.clear();
        cabecalho.lct_data = QDate();
        QString texto;
        if (Abre(c, QStringLiteral("select par_caixa_transf from scfpar where par_fg=:id2"),
                 [&](MapaLinha::Valores& v) { v.inteiro(filial); }))
            texto = LC::TextoLongo(c, QStringLiteral("par_caixa_transf"));
        if (!texto.trimmed().isEmpty()) {
            // The text is fixed-width: the terminal in characters 1-20, the box in 21-22 and the
            // date in 23-32. A box part that is not a number gives 0.
            cabecalho.lct_terminal = texto.mid(0, 20).trimmed();
            cabecalho.lct_caixa = LC::InteiroOuPadrao(texto.mid(20, 2).trimmed(), 0);
            cabecalho.lct_data = DateUtil::dataDeTexto(texto.mid(22, 10).trimmed());
        }
        status.clear();
    });
}
