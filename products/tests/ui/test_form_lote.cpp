// The lot split dialog: its rules without a window (lot names, dates, the working list, the
// expiry warnings, the returned list) and the real dialog driven with keys on the offscreen
// platform. A picture of the dialog goes to <build dir>/gallery/.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "products/ui/uClass_FormLote.h"
#include "testing/DialogoModal.h"
#include "testing/TestEnvironment.h"

using namespace PoliticaCaixas;

namespace {

// The fixed today that RegrasFormLote gets through SetHoje, so the date cases do not follow the
// clock: from 10/12/2026, manufacture in 12/2026 falls in this month and 01/2027 in the next
// month.
const QDate kHoje(2026, 12, 10);

// Each test starts from emptied product, type, parameter and lot tables with a small set of rows,
// and with branch 3 logged in so that the branch rows inserted here apply.
class FormLoteTeste : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"estcad", "esttdp", "tdppar", "estlot"});
        // Product 100 (type 1) has its own registry, and product 200 (type 2) has an empty one.
        // Type 2 has a branch row with 3 warning months. Lot L1 of product 100 carries a registry
        // that differs from the product's. The registry and month tests below rest on these rows.
        mrqtest::execSql(
            "insert into esttdp (tdp_tipo_produto, tdp_grupo_principal) values (1, 1), (2, 1);"
            "insert into tdppar (tdp_fg, tdp_tipo_produto, tdp_avisar_vcto_meses_entrada) values (3, 2, 3);"
            "insert into estcad (cad_codigo, cad_descricao, cad_tipo_produto, cad_reg_ms) values"
            " (100, 'DIPIRONA 500MG', 1, '1000000000001'), (200, 'AMOXICILINA', 2, '');"
            "insert into estlot (lot_fg, lot_codigo, lot_lote, lot_reg_ms) values (3, 100, 'L1', "
            "'1222333444555')");
        // Must match the tdp_fg and lot_fg of the rows above, or neither the branch parameter nor
        // the lot row would be found.
        ParametrosHost::Definir(ParametroHost::FilialLogada, "3");
        // Queued answers and the record of boxes shown are cleared, so Pendentes and textos only
        // see what this test does.
        LimparRoteiro();
        LimparTranscricao();
    }
    // Every answer queued with Enfileirar must have been taken by a box; a leftover means a box
    // the test expected never showed.
    void TearDown() override { EXPECT_EQ(Pendentes(), 0); }
    // Base parameters: product 100, reference date kHoje at 9:00, saving and difference shown.
    // Tests change only the quantity, the program and a few fields.
    static TReg_Param_FormLote param(int quantidade, const QString& programa = QString()) {
        TReg_Param_FormLote p;
        p.Descricao = QStringLiteral("DIPIRONA 500MG 10 COMPRIMIDOS");
        p.DataReferencia = QDateTime(kHoje, QTime(9, 0));
        p.Quantidade = quantidade;
        p.PermiteGravar = true;
        p.MostraDiferenca = true;
        p.CodProduto = QStringLiteral("100");
        p.Programa = programa;
        return p;
    }
    // Texts of the boxes shown so far, in the order they appeared, taken from the transcript.
    static QStringList textos() {
        QStringList r;
        for (const Registro& reg : Transcricao()) r << reg.caixa.texto;
        return r;
    }
};

}  // namespace

// Valida_Lote returns an empty string when the name is accepted: letters, digits, a space and a
// slash pass. For a hyphen or a dot it returns the message instead.
TEST_F(FormLoteTeste, LotNameCharacters) {
    EXPECT_EQ(RegrasFormLote::Valida_Lote("AB 12/c"), "");
    EXPECT_EQ(RegrasFormLote::Valida_Lote("A-B.C-"),
              QString::fromUtf8("O caracter \" -,.,- \" não é válido para o nome do lote."));
}

// Each case gets its own RegrasFormLote with today fixed. The bounds come out of the table: expiry
// 12/2036 passes and 01/2037 is refused, and 12/2016 is refused with the date shown as 01/12/2016,
// the first of the month.
TEST_F(FormLoteTeste, EntryDatesSeenFromTheTenthOfDecember) {
    struct Caso {
        const char* nome;
        QString lote, fabricacao, vencimento;
        QString resposta;  // answer to the box the case meets, if any
        QString status;
        CampoFormLote campo;
    } casos[] = {
        {"nine whole years ahead", "L1", "11/2026", "12/2036", "", "", CampoFormLote::Nenhum},
        {"ten years ahead", "L1", "11/2026", "01/2037", "", "<.NO_MSG.>", CampoFormLote::Vencimento},
        {"ten years back", "L1", "11/2016", "12/2016", "",
         QString::fromUtf8(
             "A data de vencimento informada 01/12/2016 é inferior a data atual  menos 10 anos"),
         CampoFormLote::Vencimento},
        {"manufacture this month", "L1", "12/2026", "12/2027", "", "", CampoFormLote::Nenhum},
        {"manufacture next month", "L1", "01/2027", "12/2027", "", "<.NO_MSG.>", CampoFormLote::Fabricacao},
        {"bad manufacture", "L1", "13/2026", "12/2027", "",
         QString::fromUtf8("Data de fabricação está inválida."), CampoFormLote::Fabricacao},
        {"bad expiry", "L1", "11/2026", "00/2027", "", QString::fromUtf8("Data de vencimento está inválida."),
         CampoFormLote::Vencimento},
        {"manufacture after expiry", "L1", "11/2026", "10/2026", "",
         QString::fromUtf8("Atenção! A data de fabricação esta maior que a data de vencimento."),
         CampoFormLote::Fabricacao},
        {"default lot", "AABBCC", "11/2026", "12/2027", "", "", CampoFormLote::Lote},
        {"no manufacture, continue", "L1", "  /    ", "12/2027", "S", "", CampoFormLote::Nenhum},
        {"no manufacture, stop", "L1", "/", "12/2027", "N", "<.NO_MSG.>", CampoFormLote::Fabricacao},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        RegrasFormLote r(param(10), false);
        r.SetHoje(kHoje);
        // A box is expected when the status is <.NO_MSG.> or when the case carries an answer. For
        // example, "no manufacture, continue" answers "S" and still ends with an empty status.
        const bool caixa = QString(c.status) == "<.NO_MSG.>" || !c.resposta.isEmpty();
        if (caixa) Enfileirar(Resposta::Valor(c.resposta));
        QDate fab, venc;
        // ValidaDatas fills fab and venc and returns a status together with the field that the
        // dialog should go back to.
        const ResultadoEntrada res = r.ValidaDatas(c.lote, c.fabricacao, c.vencimento, fab, venc);
        // The default-lot message goes on after the lot name, so only its start is compared.
        if (c.campo == CampoFormLote::Lote)
            EXPECT_TRUE(res.status.startsWith("O Lote AABBCC"));
        else
            EXPECT_EQ(res.status, c.status);
        EXPECT_EQ(res.campo, c.campo);
        // Checked per case so that a case which showed no box cannot leave its answer to the next
        // one.
        EXPECT_EQ(Pendentes(), 0);
    }
    // The transcript is not cleared between cases, so these boxes, one from each of two <.NO_MSG.>
    // cases, are looked for among all texts shown.
    EXPECT_TRUE(
        textos().contains(QString::fromUtf8("Não é possível cadastrar lotes de produtos com vencimento "
                                            "superior a 10 anos a partir do ano atual.")));
    EXPECT_TRUE(
        textos().contains(QString::fromUtf8("A data de fabricação informada é superior a data atual.")));
}

// Without a lot name, with a bad character, or with a quantity of zero or less, AddLoteToForm only
// sets status. Adding a lot name that is already listed replaces that entry: L1 goes from 4 to 5
// with registry 999 and expiry 1/1/2028, and the list stays two long.
TEST_F(FormLoteTeste, WorkingListKeepsOneEntryPerLotAndLooksUpTheRegistry) {
    TReg_Param_FormLote p = param(10);
    p.ExigeRegMS = true;
    RegrasFormLote r(p, false);
    QString status;
    const QDate v(2027, 6, 1);
    r.AddLoteToForm("", 1, "", status, false, false, v, QDate());
    EXPECT_EQ(status, QString::fromUtf8("Informe o número do lote"));
    r.AddLoteToForm("L-1", 1, "", status, false, false, v, QDate());
    EXPECT_TRUE(status.startsWith("O caracter"));
    r.AddLoteToForm("L1", 0, "", status, false, false, v, QDate());
    EXPECT_EQ(status, QString::fromUtf8("Informe uma quantidade válida"));
    r.AddLoteToForm("L1", -2, "", status, false, false, v, QDate());
    EXPECT_EQ(status, QString::fromUtf8("Informe uma quantidade válida"));
    r.AddLoteToForm("L1", 4, "", status, false, false, v, QDate());
    r.AddLoteToForm("L2", 3, "", status, false, false, v, QDate());
    r.AddLoteToForm("L1", 5, "999", status, false, false, QDate(2028, 1, 1), QDate(2026, 1, 1));
    EXPECT_EQ(status, "");
    ASSERT_EQ(r.Lotes().size(), 2u);
    EXPECT_EQ(r.Lotes()[0].Quantidade, 5);
    EXPECT_EQ(r.Lotes()[0].RegMS, "999");
    EXPECT_EQ(r.Lotes()[0].Vencimento, QDate(2028, 1, 1));
    EXPECT_EQ(r.Lotes()[1].RegMS, "1000000000001");  // no lot row: the product's registry
    // With a row in estlot, the lot's own registry wins over the product's.
    EXPECT_EQ(r.RegMS("L1"), "1222333444555");
    // 5 + 3 = 8 of the 10 asked gives "Falta 2"; adding 4 for L3 makes 12, which gives "Sobrando
    // 2".
    EXPECT_EQ(r.Soma(), 8);
    EXPECT_EQ(r.TextoDiferenca(), "Falta 2");
    r.AddLoteToForm("L3", 4, "", status, false, false, v, QDate());
    EXPECT_EQ(r.TextoDiferenca(), "Sobrando 2");
    // With the sixth argument true, the list ends up holding a single entry after the call.
    r.AddLoteToForm("L4", 1, "", status, false, true, v, QDate());
    EXPECT_EQ(r.Lotes().size(), 1u);
}

TEST_F(FormLoteTeste, ExpiryWarningsFollowTheProductType) {
    // Product 100: no branch parameters, 0 months; product 200: three months; unknown: six.
    struct Caso {
        const char* produto;
        int meses;
    } casos[] = {{"100", 0}, {"200", 3}, {"999", 6}};
    // With the second constructor argument true the rules load the warning months. Product 999 is
    // not in estcad and gets six.
    for (const Caso& c : casos) {
        TReg_Param_FormLote p = param(10);
        p.CodProduto = c.produto;
        RegrasFormLote r(p, true);
        EXPECT_EQ(r.get_QtdeMesesVcto(), c.meses) << c.produto;
    }
    TReg_Param_FormLote p = param(10);
    p.CodProduto = "999";
    RegrasFormLote r(p, true);
    r.SetHoje(kHoje);
    // One answer for each of the three boxes expected below. 1/12/2026 falls in this month,
    // 1/1/2027 in the next, and 1/4/2027 four months ahead.
    for (int i = 0; i < 3; ++i) Enfileirar(Resposta::Valor(QString()));
    EXPECT_EQ(r.VerificaValidade_NewLote(QDate(2026, 12, 1)), "");
    EXPECT_EQ(r.VerificaValidade_NewLote(QDate(2027, 1, 1)), "");
    EXPECT_EQ(r.VerificaValidade_NewLote(QDate(2027, 4, 1)), "");
    EXPECT_EQ(r.VerificaValidade_NewLote(QDate(2027, 7, 1)), "");  // beyond six months: no box
    EXPECT_EQ(
        textos(),
        QStringList({QString::fromUtf8(
                         "Vencimento (mês/ano) informado para o lote irá ocorrer neste mês. Verifique!"),
                     QString::fromUtf8(
                         "Vencimento (mês/ano) informado para o lote irá ocorrer no próximo mês. Verifique!"),
                     QString::fromUtf8("Vencimento (mês/ano) informado para o lote irá ocorrer nos próximos "
                                       "4 meses. Verifique!")}));
    // An expiry already past (11/2026 against 12/2026) asks a question: "N" returns <.NO_MSG.>,
    // while "S" lets it pass with an empty status.
    Enfileirar(Resposta::Valor("N"));
    EXPECT_EQ(r.VerificaValidade_NewLote(QDate(2026, 11, 1)), "<.NO_MSG.>");
    Enfileirar(Resposta::Valor("S"));
    EXPECT_EQ(r.VerificaValidade_NewLote(QDate(2026, 11, 1)), "");
}

// No dialog is driven here; the given expiry alone decides, against the six months of product 999.
// The list handed in with one default entry comes back empty in every case.
TEST_F(FormLoteTeste, ValidationOnlyModeChecksTheGivenExpiry) {
    struct Caso {
        const char* nome;
        QDate vencimento;
        bool verifica;
        QString status;
    } casos[] = {
        {"far ahead", QDate(2028, 5, 20), true, "Processo completamente abortado"},
        {"near", QDate(2027, 2, 15), true,
         QString::fromUtf8(
             "Existem Produtos com um vencimento menor que o aceito pela parametrização do Tipo de "
             "Produto ou estão vencidos")},
        {"near without the check", QDate(2027, 2, 15), false, "Processo completamente abortado"},
        {"more than ten years back", QDate(2016, 11, 30), false,
         QString::fromUtf8(
             "A data de vencimento informada 01/11/2016 é inferior a data atual  menos 10 anos")},
    };
    for (const Caso& c : casos) {
        TReg_Param_FormLote p = param(10, "WYN430");
        p.CodProduto = "999";
        p.VencimentoInformado = QDateTime(c.vencimento, QTime());
        std::vector<TReg_Lote_FormLote> lista{TReg_Lote_FormLote{}};
        QString status;
        Criar_DesdobramentoLote(p, lista, c.verifica, status);
        EXPECT_EQ(status, c.status) << c.nome;
        EXPECT_TRUE(lista.empty()) << c.nome;
    }
}

// Validate_Desdobramento depends on Salvar. While it is false the result is the aborted status and
// an empty list. Once it is true, 4 of 10 comes back in the list, but with the mismatch status.
TEST_F(FormLoteTeste, ReturnedListAndItsStatus) {
    const QDate v(2027, 6, 1);
    std::vector<TReg_Lote_FormLote> lista;
    QString status;
    {
        RegrasFormLote r(param(10), false);
        r.AddLoteToForm("L1", 4, "", status, false, false, v, QDate());
        r.Validate_Desdobramento(lista, status, {});
        EXPECT_EQ(status, "Processo completamente abortado");
        EXPECT_TRUE(lista.empty());
        r.Salvar = true;
        r.Validate_Desdobramento(lista, status, {});
        EXPECT_EQ(status, QString::fromUtf8("Quantidade informada não confere"));
        ASSERT_EQ(lista.size(), 1u);
        EXPECT_EQ(lista[0].Quantidade, 4);
    }
    {
        // A quantity of -1 sets no total to match. The third argument, a row typed but never
        // added, is taken into the list, and the status is empty.
        RegrasFormLote r(param(-1), false);
        r.Salvar = true;
        r.Validate_Desdobramento(lista, status, {"L9", QDate(), v, 7, ""});  // row typed but not added
        EXPECT_EQ(status, "");
        ASSERT_EQ(lista.size(), 1u);
        EXPECT_EQ(lista[0].Lote, "L9");
    }
    // The fifth argument true lets quantities of 0 in, which the call at 129 refused. Saving then
    // asks a question: either answer leaves the list empty, and only "S" gives an empty status.
    for (const char* resposta : {"S", "N"}) {
        TReg_Param_FormLote p = param(0, "TOV535");
        p.PermiteNegativo = true;
        RegrasFormLote r(p, false);
        r.AddLoteToForm("L1", 0, "", status, true, false, v, QDate());
        r.AddLoteToForm("L2", 0, "", status, true, false, v, QDate());
        r.Salvar = true;
        Enfileirar(Resposta::Valor(resposta));
        r.Validate_Desdobramento(lista, status, {});
        EXPECT_TRUE(lista.empty());
        EXPECT_EQ(status, QString(resposta) == "S" ? "" : "Processo completamente abortado");
    }
    {
        // The zero-quantity L1 is left out. L2 comes back alone, at position 0, though it was
        // added second.
        RegrasFormLote r(param(3, "TOV535"), false);
        r.AddLoteToForm("L1", 0, "", status, true, false, v, QDate());
        r.AddLoteToForm("L2", 3, "", status, true, false, v, QDate());
        r.Salvar = true;
        r.Validate_Desdobramento(lista, status, {});
        ASSERT_EQ(lista.size(), 1u);
        EXPECT_EQ(lista[0].Lote, "L2");
        EXPECT_EQ(lista[0].Posicao, 0);
        EXPECT_EQ(status, "");
    }
}

namespace {

using Condutor = std::function<void(TfForm_Lote*)>;

// conduzirModal runs the condutor on the TfForm_Lote that Criar_DesdobramentoLote opens. lista
// gets the lots returned, and the status is handed back.
QString abrir(const TReg_Param_FormLote& p, std::vector<TReg_Lote_FormLote>& lista,
              const Condutor& condutor) {
    QString status;
    mrqtest::conduzirModal<TfForm_Lote>(condutor, [&] { Criar_DesdobramentoLote(p, lista, false, status); });
    return status;
}

// Keys go to whatever has focus. Events are processed after each key so the dialog's answer to it,
// such as moving focus or showing a box, is done before the next key. A failed ASSERT only leaves
// this helper.
void tecla(Qt::Key key) {
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    QTest::keyClick(f, key);
    QCoreApplication::processEvents();
}

// Typing goes into the focused field, so the Return presses in between decide which field receives
// each text.
void digitar(const QString& texto) {
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    QTest::keyClicks(f, texto);
}

// One lot typed field by field: quantity, lot, manufacture, expiry.
void lote(int qtde, const QString& nome, const QString& fab, const QString& venc) {
    digitar(QString::number(qtde));
    tecla(Qt::Key_Return);
    digitar(nome);
    tecla(Qt::Key_Return);
    digitar(fab);
    tecla(Qt::Key_Return);
    digitar(venc);
    tecla(Qt::Key_Return);
}

// Built from the real date, as the dialog is not given SetHoje. Manufacture two months back and
// expiry two years ahead stay clear of every warning tested above. MMyyyy is what the date fields
// take.
const QString kFab = QDate::currentDate().addMonths(-2).toString("MMyyyy");
const QString kVenc = QDate::currentDate().addYears(2).toString("MMyyyy");

}  // namespace

// 6 + 2 = 8 of 10 keeps the dialog open; correcting L1 to 8 brings the total to 10, and that
// closes it.
TEST_F(FormLoteTeste, LotsReachingTheQuantityCloseTheDialog) {
    std::vector<TReg_Lote_FormLote> lista;
    const QString status = abrir(param(10), lista, [](TfForm_Lote* d) {
        lote(6, "l1", kFab, kVenc);
        lote(2, "L2", kFab, kVenc);
        // Picking the first row brings it back for correction; entering it again overwrites it.
        tecla(Qt::Key_Down);
        tecla(Qt::Key_Return);
        // Typed as "l1", the lot comes back as "L1".
        EXPECT_EQ(d->findChild<QLineEdit*>("ovtLote")->text(), "L1");
        EXPECT_EQ(d->findChild<QLabel*>("lblQtdeAInformar")->text(), "Falta 2");
        EXPECT_EQ(d->findChild<QLabel*>("lblSomaQtd")->text(), "Quantidade 8");
        d->findChild<QLineEdit*>("ovtQtde")->selectAll();
        // Every column title shows whole in the font at hand.
        auto* grade = d->findChild<QTreeWidget*>("ViewLotes");
        // Column 0 is not checked; columns 1 to 5 must be at least as wide as their titles.
        for (int i = 1; i < 6; ++i)
            EXPECT_GE(grade->columnWidth(i), grade->header()->sectionSizeHint(i)) << i;
        mrqtest::salvarGaleria(d, "products_form_lote");
        digitar("8");
        // After the quantity, the other three fields are already filled, so four Returns walk
        // through all four fields.
        for (int i = 0; i < 4; ++i) tecla(Qt::Key_Return);
    });
    EXPECT_EQ(status, "");
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].Lote, "L1");
    EXPECT_EQ(lista[0].Quantidade, 8);
    // L1 has a row in estlot, so its registry is the lot's, not the product's.
    EXPECT_EQ(lista[0].RegMS, "1222333444555");
    // The expiry is kept as the first day of the typed month.
    EXPECT_EQ(lista[0].Vencimento, QDate::fromString("01" + kVenc, "ddMMyyyy"));
    EXPECT_EQ(lista[1].Lote, "L2");
    EXPECT_EQ(lista[1].Posicao, 1);
}

// Escape aborts at once. Return with 10 still due ends with the mismatch status. With a quantity
// of -1, Return ends with an empty status and no lots.
TEST_F(FormLoteTeste, LeavingRightAfterOpening) {
    std::vector<TReg_Lote_FormLote> lista;
    EXPECT_EQ(abrir(param(10), lista, [](TfForm_Lote*) { tecla(Qt::Key_Escape); }),
              "Processo completamente abortado");
    EXPECT_EQ(abrir(param(10), lista, [](TfForm_Lote*) { tecla(Qt::Key_Return); }),
              QString::fromUtf8("Quantidade informada não confere"));
    EXPECT_EQ(abrir(param(-1), lista, [](TfForm_Lote*) { tecla(Qt::Key_Return); }), "");
    EXPECT_TRUE(lista.empty());
}

// Down selects the only row and Delete removes it; F4 then saves an empty grid and gets the
// mismatch status.
TEST_F(FormLoteTeste, DeleteEveryRowAndSaveWithF4) {
    std::vector<TReg_Lote_FormLote> lista;
    const QString status = abrir(param(10), lista, [](TfForm_Lote* d) {
        lote(3, "A1", kFab, kVenc);
        tecla(Qt::Key_Down);
        tecla(Qt::Key_Delete);
        EXPECT_EQ(d->findChild<QTreeWidget*>("ViewLotes")->topLevelItemCount(), 0);
        tecla(Qt::Key_F4);
    });
    EXPECT_EQ(status, QString::fromUtf8("Quantidade informada não confere"));
    EXPECT_TRUE(lista.empty());
}

TEST_F(FormLoteTeste, NoteRegistryLocksTheRowAndEditOnlyKeepsTheQuantity) {
    // This program with a note registry shows the note label, keeps the quantity at 5 whatever is
    // typed, and opens the registry field with F5.
    TReg_Param_FormLote p = param(5, "--MRQ446EDITAR");
    p.RegMS_NFe = "1222333444555";
    std::vector<TReg_Lote_FormLote> lista;
    Enfileirar(Resposta::Valor(QString()));  // "A quantidade não pode ser editada."
    const QString status = abrir(p, lista, [](TfForm_Lote* d) {
        auto* rotulo = d->findChild<QLabel*>("lblRegMS_NFe");
        EXPECT_TRUE(rotulo->isVisible());
        EXPECT_EQ(rotulo->text(), "Registro MS NF-e: 1222333444555");
        // The exact place of the grid while the note label is showing.
        EXPECT_EQ(d->findChild<QTreeWidget*>("ViewLotes")->geometry(), QRect(8, 80, 488, 105));
        digitar("4");
        tecla(Qt::Key_Return);
        // Typing 4 is refused through the box queued above, and focus stays on the quantity.
        EXPECT_EQ(d->findChild<QLineEdit*>("ovtQtde")->text(), "5");
        EXPECT_TRUE(QApplication::focusWidget()->objectName() == "ovtQtde");
        tecla(Qt::Key_Return);
        digitar("L1");
        tecla(Qt::Key_Return);
        digitar(kFab);
        tecla(Qt::Key_Return);
        digitar(kVenc);
        tecla(Qt::Key_F5);  // the registry field opens for typing
        tecla(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), "ovtRegMS");
        // The product's registry differs from the note's: red until the note's one is typed.
        EXPECT_TRUE(rotulo->styleSheet().contains("red"));
        d->findChild<QLineEdit*>("ovtRegMS")->selectAll();
        digitar("1222333444555");
        mrqtest::salvarGaleria(d, "products_form_lote_nfe");
        // 5 of 5 with the note's registry typed, so this Return closes the dialog with an empty
        // status.
        tecla(Qt::Key_Return);
    });
    EXPECT_EQ(status, "");
    ASSERT_EQ(lista.size(), 1u);
    EXPECT_EQ(lista[0].RegMS, "1222333444555");
    EXPECT_EQ(lista[0].Quantidade, 5);
}
