// The hand-written M1 note: the order of its checks over the number and the issue date (a table,
// without a window), the consolidation guard on the database, and the form driven by keys.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/DateEdit.h"
#include "fiscal/RegrasNFManuscrita.h"
#include "fiscal/uClass_ConsolidacaoFiscal.h"
#include "fiscal/uClass_ModelosNF.h"
#include "fiscal/ui/uInfoNFManuscrita.h"
#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "platform/host/dk_cmyf.h"
#include "testing/DialogoModal.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace PoliticaCaixas;

// Server clock for every case of the table. Today is 20/04/2026, so 21/04 is the future, 22/03 is
// 29 days back and asks nothing, and 20/03 is 31 days back and asks.
const QDateTime kAgoraNFManuscrita(QDate(2026, 4, 20), QTime(10, 30));

// What the database and the user answer in a case of the table.
struct RespostasNFManuscrita {
    // The text the consolidation query gives back. An empty text lets the check go on; any other
    // text ends it and becomes the message unchanged, as the "consolidado" case shows.
    QString consolidada;
    // The batch query's answer. With the default, the accepted cases go through. Both "" and a
    // refusal text from the batch register end in the closed-batch message for the date.
    QString lote = "<.EOF.>";
    // Answer to the old-date question. It is only read when the date is more than 30 days back.
    bool confirmaAntiga = true;
};

// The table order is the precedence of the checks. An empty date comes first, even with number 0.
// Consolidation beats a bad number. Then come the number, the date's range, the old-date question
// and, last, the batch.
TEST(RegrasNFManuscrita, ChecagensNaOrdem) {
    const QString loteFechado =
        "Para a data 10/04/2026 existe fechamento da movimentação contábil para esta filial. Para realizar "
        "esta "
        "operação o lote da movimentação deve ser reaberto (excluído).";
    struct Caso {
        const char* nome;
        QString numero, data;
        RespostasNFManuscrita r;
        QString mensagem;  // "" with `aceita` false: the old date was declined
        TCampoNFManuscrita campo;
        bool aceita;
        bool perguntaAntiga;
    } casos[] = {
        {"empty date, even with no number",
         "0",
         "  /  /    ",
         {},
         RegrasNFManuscrita::MensagemDataInvalida(),
         TCampoNFManuscrita::Data,
         false,
         false},
        {"consolidated before the number",
         "0",
         "15/03/2026",
         {"consolidado"},
         "consolidado",
         TCampoNFManuscrita::Data,
         false,
         false},
        {"number 0",
         "0",
         "20/04/2026",
         {},
         "Informe o número da Nota Fiscal a lançar",
         TCampoNFManuscrita::Numero,
         false,
         false},
        {"number not a number",
         "abc",
         "20/04/2026",
         {},
         "Informe o número da Nota Fiscal a lançar",
         TCampoNFManuscrita::Numero,
         false,
         false},
        {"before the day count starts",
         "12",
         "30/12/1899",
         {},
         RegrasNFManuscrita::MensagemDataInvalida(),
         TCampoNFManuscrita::Data,
         false,
         false},
        {"tomorrow",
         "12",
         "21/04/2026",
         {},
         "A data de emissão informada é superior à data atual",
         TCampoNFManuscrita::Data,
         false,
         false},
        {"today", "12", "20/04/2026", {}, "", TCampoNFManuscrita::Nenhum, true, false},
        {"29 days back, no question", "12", "22/03/2026", {}, "", TCampoNFManuscrita::Nenhum, true, false},
        {"31 days back declined",
         "12",
         "20/03/2026",
         {"", "<.EOF.>", false},
         "",
         TCampoNFManuscrita::Data,
         false,
         true},
        {"31 days back confirmed", "12", "20/03/2026", {}, "", TCampoNFManuscrita::Nenhum, true, true},
        {"closed batch", "12", "10/04/2026", {"", ""}, loteFechado, TCampoNFManuscrita::Data, false, false},
        {"batch register refusal",
         "12",
         "10/04/2026",
         {"", "Usuário X sem acesso a consultar"},
         loteFechado,
         TCampoNFManuscrita::Data,
         false,
         false},
    };
    // Each case gets fresh callbacks bound to its own answers, so `perguntou` only records a
    // question asked in that case.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        bool perguntou = false;
        TConsultasNFManuscrita consultas;
        consultas.DataConsolidada = [&](QDate) { return c.r.consolidada; };
        consultas.AgoraServidor = [] { return kAgoraNFManuscrita; };
        consultas.ConsultarLote = [&](QDate) { return c.r.lote; };
        consultas.ConfirmarDataAntiga = [&] {
            perguntou = true;
            return c.r.confirmaAntiga;
        };
        // The number and date go in as the typed text, with the date mask as it would appear on
        // the form.
        const TVerificacaoNFManuscrita v = RegrasNFManuscrita::Verificar(c.numero, c.data, consultas);
        EXPECT_EQ(v.Aceita, c.aceita);
        EXPECT_EQ(v.Mensagem, c.mensagem);
        EXPECT_EQ(v.Campo, c.campo);
        EXPECT_EQ(perguntou, c.perguntaAntiga);
        // Number and issue date are only checked on acceptance. Every accepted case types 12, and
        // the date must come back as Ler_Data parses the same text.
        if (c.aceita) {
            EXPECT_EQ(v.Numero, 12);
            EXPECT_EQ(v.Emissao, RegrasNFManuscrita::Ler_Data(c.data));
        }
    }
}

// Box policy is scripted. Answers queued with Enfileirar are consumed in order by each message
// box, and every box lands in the transcript that textosNFManuscrita reads.
class NFManuscritaBanco : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"scfcfi", "ppalote", "parmodnf"});
        ParametrosHost::Definir(ParametroHost::FilialLogada, "1");
        PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
        LimparTranscricao();
    }
    static QStringList textosNFManuscrita() {
        QStringList t;
        // One line per box shown, as title, ": ", text, in the order the boxes appeared.
        for (const Registro& r : Transcricao()) t << r.caixa.titulo + ": " + r.caixa.texto;
        return t;
    }
};

TEST_F(NFManuscritaBanco, ConsolidacaoPorFilialEPrograma) {
    // Branch 1 is consolidated up to 31/03/2026; branch 2 has no row.
    mrqtest::execSql("insert into scfcfi (cfi_fg, cfi_dt_consolidacao) values (1, '2026-03-31')");
    // The guard runs on database channel 4.
    TClass_ConsolidacaoFiscal guarda(4);
    const QString recusa = QStringLiteral(
        "O período fiscal está consolidado. Não será possível efetuar o "
        "lançamento da nota com data igual ou inferior a 31/03/2026.");
    // The day itself is refused. The program name matches in any case ("INFONFMANUSCRITA").
    // "mrq420" switches to the cancelling wording. An unknown program leaves the action empty,
    // hence the double space in its message.
    struct Caso {
        const char* nome;
        int filial;
        const char* programa;
        QDate data;
        QString status;
    } casos[] = {
        {"the consolidation day", 1, "InfoNFManuscrita", QDate(2026, 3, 31), recusa},
        {"before it", 1, "INFONFMANUSCRITA", QDate(2026, 3, 15), recusa},
        {"the day after", 1, "InfoNFManuscrita", QDate(2026, 4, 1), ""},
        {"a branch without consolidation", 2, "InfoNFManuscrita", QDate(2026, 3, 1), ""},
        {"cancelling", 1, "mrq420", QDate(2026, 3, 1),
         "O período fiscal está consolidado. Não será possível cancelar notas com data igual ou inferior a "
         "31/03/2026."},
        {"a program outside the table", 1, "XYZ", QDate(2026, 3, 1),
         "O período fiscal está consolidado. Não será possível  com data igual ou inferior a 31/03/2026."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QString status;
        // `status` is the only result. It stays empty when the date is allowed.
        guarda.DataConsolidada(c.filial, QString::fromLatin1(c.programa), c.data, status);
        EXPECT_EQ(status, c.status);
    }
}

TEST_F(NFManuscritaBanco, ModeloDaNotaDePapel) {
    // An empty table gives an empty model, not an error.
    EXPECT_EQ(Get_ModeloNotaPapel(), "") << "no model row";
    mrqtest::execSql(
        "insert into parmodnf (mod_id, mod_tipo_documento, mod_descricao, mod_modelo_livro) values "
        "(4, 2, 'NF Venda ao Consumidor', '02'), (1, 1, 'Nota Fiscal', '01')");
    // The row expected is the one inserted second (mod_id 1, type 1). Its book model and
    // description are joined by " - ".
    EXPECT_EQ(Get_ModeloNotaPapel(), "01 - Nota Fiscal");
}

// The form over a suggested number and today's date of the server; `conduzir` drives it.
TReg_RetornoNFManuscrita abrirNFManuscrita(const std::function<void(TFInfoNFManuscrita*)>& conduzir,
                                           std::int32_t numero = 0) {
    TReg_EntradaNFManuscrita e;
    e.Parametros.filial = 1;
    e.Modelo = "01 - Nota Fiscal";
    e.Serie = "1";
    e.Numero = numero;
    // The same call the form tests take `hoje` from, so the suggested issue date is that day.
    e.Emissao = H_D_S(1, 1, 0);
    TReg_RetornoNFManuscrita r;
    // The driver runs while the modal form is up. `r` is only read after Criar_InfoNFManuscrita
    // returns.
    mrqtest::conduzirModal<TFInfoNFManuscrita>(conduzir, [&] { Criar_InfoNFManuscrita(e, r); });
    return r;
}

void teclaNFManuscrita(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(w, k, m);
    // Lets focus moves and slots set off by the key run before the test checks anything.
    QCoreApplication::processEvents();
}

// The date edit puts its separators itself: only the digits are typed.
void digitarNFManuscrita(QLineEdit* campo, const QString& texto) {
    // Selecting first makes the typed digits replace what the field shows, such as the suggested
    // 77 or today's date.
    campo->selectAll();
    QTest::keyClicks(campo, QString(texto).remove(u'/'));
}

TEST_F(NFManuscritaBanco, NumeroEDataConfirmadosPeloSegundoEnter) {
    const QDate hoje = H_D_S(1, 1, 0).date();
    const TReg_RetornoNFManuscrita r = abrirNFManuscrita(
        [](TFInfoNFManuscrita* f) {
            // Model and series come straight from the entry record; focus starts on the number.
            EXPECT_EQ(f->ovtModeloNF->text(), "01 - Nota Fiscal");
            EXPECT_EQ(f->ovtSerieNF->text(), "1");
            EXPECT_TRUE(f->ovtNumeroNF->hasFocus());
            digitarNFManuscrita(f->ovtNumeroNF, "4521");
            teclaNFManuscrita(f->ovtNumeroNF, Qt::Key_Return);
            ASSERT_TRUE(f->ovtEmissaoNF->hasFocus());
            // The focused date edit shows the pale-yellow base.
            EXPECT_EQ(f->ovtEmissaoNF->palette().color(QPalette::Base), QColor(255, 255, 176));
            mrqtest::salvarGaleria(f, "FInfoNFManuscrita");
            teclaNFManuscrita(f->ovtEmissaoNF, Qt::Key_Return);
            EXPECT_TRUE(f->isVisible()) << "the first Enter only arms";
            teclaNFManuscrita(f->ovtEmissaoNF, Qt::Key_Return);
        },
        77);
    // The typed 4521 replaces the suggested 77. The date is the suggested one, left as it was.
    EXPECT_EQ(r.Confirmado, 1);
    EXPECT_EQ(r.Numero, 4521);
    EXPECT_EQ(r.Emissao.date(), hoje);
    // An accepted confirmation shows no message box at all.
    EXPECT_EQ(Transcricao().size(), 0);
}

TEST_F(NFManuscritaBanco, RecusasDeixamOFormularioAberto) {
    const QDate hoje = H_D_S(1, 1, 0).date();
    const QString antiga = hoje.addDays(-31).toString("dd/MM/yyyy");
    // A batch in situation 9 covering the day 31 days back. That old date then passes the question
    // but ends in the closed-batch message.
    mrqtest::execSql(
        QStringLiteral("insert into ppalote (lote_fg, lote_situacao, lote_dt_inicial, lote_dt_final) "
                       "values (1, 9, '%1', '%1')")
            .arg(hoje.addDays(-31).toString(Qt::ISODate)));
    Enfileirar(Resposta::Valor(""));   // tomorrow
    Enfileirar(Resposta::Valor(""));   // number 0
    Enfileirar(Resposta::Valor("N"));  // old date declined
    Enfileirar(Resposta::Valor("S"));  // old date confirmed
    Enfileirar(Resposta::Valor(""));   // closed batch
    const TReg_RetornoNFManuscrita r = abrirNFManuscrita([&](TFInfoNFManuscrita* f) {
        // Types the number, moves to the date with Enter, types the date, then presses Enter twice
        // to arm and confirm.
        const auto confirmar = [f](const QString& numero, const QString& data) {
            digitarNFManuscrita(f->ovtNumeroNF, numero);
            teclaNFManuscrita(f->ovtNumeroNF, Qt::Key_Return);
            digitarNFManuscrita(f->ovtEmissaoNF, data);
            teclaNFManuscrita(f->ovtEmissaoNF, Qt::Key_Return);
            teclaNFManuscrita(f->ovtEmissaoNF, Qt::Key_Return);
        };
        // Future date: message, then focus stays on the date.
        confirmar("10", hoje.addDays(1).toString("dd/MM/yyyy"));
        EXPECT_TRUE(f->ovtEmissaoNF->hasFocus());
        // Number 0: message, then focus goes back to the number.
        confirmar("0", hoje.toString("dd/MM/yyyy"));
        EXPECT_TRUE(f->ovtNumeroNF->hasFocus());
        // Old date declined with "N": no message box, only the question in the transcript.
        confirmar("10", antiga);
        EXPECT_TRUE(f->ovtEmissaoNF->hasFocus()) << "declined: back on the date, no message";
        // Alt+O confirms again with the same old date. The question is asked a second time, "S" is
        // given, and the batch check then refuses. The form stays open, which accounts for the
        // last two transcript lines.
        teclaNFManuscrita(f->ovtEmissaoNF, Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(f->isVisible());
        // Esc goes back to the number, Esc there closes without confirming.
        teclaNFManuscrita(f->ovtEmissaoNF, Qt::Key_Escape);
        ASSERT_TRUE(f->ovtNumeroNF->hasFocus());
        teclaNFManuscrita(f->ovtNumeroNF, Qt::Key_Escape);
    });
    // Closing with Esc resets the number to 0, even though 10 was typed.
    EXPECT_EQ(r.Confirmado, 0);
    EXPECT_EQ(r.Numero, 0);
    EXPECT_EQ(
        textosNFManuscrita(),
        (QStringList{"Atenção: A data de emissão informada é superior à data atual",
                     "Atenção: Informe o número da Nota Fiscal a lançar",
                     "Data antiga: Foi informada uma data de emissão inferior a 30 dias retroativos. Esta "
                     "data está correta?",
                     "Data antiga: Foi informada uma data de emissão inferior a 30 dias retroativos. Esta "
                     "data está correta?",
                     "Atenção: Para a data " + antiga +
                         " existe fechamento da movimentação contábil para esta filial. Para realizar esta "
                         "operação o lote da movimentação deve ser reaberto (excluído)."}));
}

// Without a user (an unattended run) the form does not open: not confirmed, and the log says so.
TEST_F(NFManuscritaBanco, SemUsuarioNaoConfirma) {
    // Unattended mode, in which the form must not be shown.
    PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Desassistido);
    TReg_EntradaNFManuscrita e;
    e.Parametros.filial = 1;
    e.Numero = 12;
    e.Emissao = H_D_S(1, 1, 0);
    TReg_RetornoNFManuscrita r;
    // Set to 1 beforehand so the test shows the call itself clears it.
    r.Confirmado = 1;
    Criar_InfoNFManuscrita(e, r);
    // The fixture's scripted mode is back before the checks run.
    PoliticaCaixas::SetModo(PoliticaCaixas::Modo::Roteirizado);
    EXPECT_EQ(r.Confirmado, 0);
    EXPECT_EQ(r.Numero, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
