#pragma once
// The complementary-information dialog's test fixture: the dialog opened through its entries on the
// offscreen platform, a driver run once it is up, keys sent to the focused control, and pictures
// saved to <build dir>/gallery/.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "framework/ParametrosHost.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Texto.h"
#include "payments/ui/uDesdobraAux.h"
#include "platform/codec/Win1252.h"
#include "products/uClass_Lote.h"
#include "testing/DialogoModal.h"
#include "testing/TestEnvironment.h"

namespace desdobra_teste {

using namespace PoliticaCaixas;
using Condutor = std::function<void(TfDesdobraAux*)>;

class DesdobraAuxTeste : public ::testing::Test {
protected:
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"scfemp", "parnfce", "parnfceterminal", "cpacdf", "carcid"});
        mrqtest::execSql(
            "insert into scfemp (scf_fg, scf_razao, scf_estado, scf_cliente) values (7, 'LOJA 7', 'PR', 10)");
        ParametrosHost::Definir(ParametroHost::FilialLogada, "7");
        LimparTranscricao();
    }
    // Puts a stand-in library of the build into the program folder with its settings; its log
    // starts empty.
    static void instala(const QString& biblioteca, const QString& cfg) {
        const QString nome = biblioteca + ".so";
        QFile::remove(mrqtest::arquivoPrograma(nome));
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/" + nome,
                                mrqtest::arquivoPrograma(nome)));
        mrqtest::escreverPrograma(biblioteca + ".cfg", cfg);
        QFile::remove(mrqtest::arquivoPrograma(biblioteca + ".log"));
        QFile::remove(mrqtest::arquivoPrograma("modulos.log"));
    }
    static TReg_ParametrosModulo parametros(const QString& modo) {
        TReg_ParametrosModulo p{};
        p.usuario.set("MARIA");
        p.modo.set(Win1252::encode(modo));
        p.filial = 7;
        return p;
    }
    // What the test's dialogs get beyond their record, and the release of an older lot that the
    // lot dialogs of one note share.
    TComplementoDesdobraAux complemento;
    bool liberouLoteAntigo = false;
    // Opens the dialog, runs the driver once it is up, and answers the output record. A dialog
    // the driver leaves open is a failure (it is closed so that the test ends).
    TReg_DesdobraAux abrir(const TReg_DesdobraAux& entrada, const QString& modo, const Condutor& condutor,
                           const QString& produto = QString(), bool lotesVcto = false) {
        TReg_DesdobraAux saida;
        mrqtest::conduzirModal<TfDesdobraAux>(condutor, [&] {
            if (lotesVcto)
                Criar_DesdobraAux_LotesVcto(entrada, parametros(modo), produto, saida, liberouLoteAntigo);
            else
                Criar_DesdobraAux(entrada, parametros(modo), saida, complemento);
        });
        return saida;
    }
    static void tecla(int key) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, static_cast<Qt::Key>(key));
        QCoreApplication::processEvents();
    }
    static void digitar(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    template <typename T = QWidget>
    static T* ctl(TfDesdobraAux* d, const char* nome) {
        T* w = d->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    static QStringList textos() {
        QStringList r;
        for (const Registro& reg : Transcricao()) r << reg.caixa.texto;
        return r;
    }
    static void foto(QWidget* d, const QString& nome) { mrqtest::salvarGaleria(d, nome); }
    static TReg_DesdobraAux registro(std::uint8_t opcao) {
        TReg_DesdobraAux r;
        Init_Reg_DesdobraAux(r);
        r.Opcao = opcao;
        r.Width = 600;
        r.Height = 430;
        return r;
    }
    static QString transportadora(const QString& valorFrete, int modalidade, int codigo = 0,
                                  bool flag = false) {
        TReg_DadosTransportadora d;
        Init_DadosTransportadora(d);
        d.ValorFrete = Currency::fromText(valorFrete, u'.');
        d.ContaFrete = modalidade;
        d.CodTransportadora = codigo;
        d.Placa = "ABC1234";
        d.Flag = flag;
        return Encode_DadosTransportadora(d);
    }
    static QString lotes() {
        QString l;
        TClass_Lote::Add_LoteToString(l, "L-ANTIGO", QDate(2024, 1, 1), QDate(2026, 3, 31), 6, "1001", false);
        TClass_Lote::Add_LoteToString(l, "L-VAZIO", QDate(), QDate(2026, 1, 31), 0, "1002", false);
        TClass_Lote::Add_LoteToString(l, "L-NOVO", QDate(), QDate(2027, 9, 30), 8, "1003", false);
        return l;
    }
};

}  // namespace desdobra_teste
