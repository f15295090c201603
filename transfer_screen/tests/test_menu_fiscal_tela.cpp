// The transfer screen's "MENU FISCAL" button: none without the state's switch 24; with it one
// button per form, however often the form is activated, and a form opened again gets its own; a
// click reaches the host's window as message 2278 (1005, 0).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

#include "controls/ui/Titlebtn.h"
#include "framework/ParametrosHost.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/ui/MenuFiscalTela.h"

namespace {

class JanelaHost : public QObject {
public:
    QList<std::tuple<int, qintptr, qintptr>> mensagens;
    bool event(QEvent* ev) override {
        if (ev->type() != TMensagemJanela::Tipo()) return QObject::event(ev);
        auto* m = static_cast<TMensagemJanela*>(ev);
        mensagens.append({m->Mensagem, m->WParam, m->LParam});
        return true;
    }
};

// The host's configuration with the state switch 24 on or off.
void chaveEstado24(bool ligada) {
    mrqtest::useDatabase();
    const QString caminho = QDir(mrqtest::programFolder()).filePath("dk_cmyf.ini");
    QFile ini(caminho);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    QByteArray texto = ini.readAll();
    ini.close();
    const QByteArray secao = "\r\n[Estado]\r\n24=1\r\n";
    texto.replace(secao, "");
    if (ligada) texto += secao;
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(texto);
    ini.close();
    Host_Configurar(mrqtest::programFolder());
}

TEST(MenuFiscalTela, UmBotaoPorFormSoComAChaveDoEstado) {
    JanelaHost host;
    chaveEstado24(false);
    {
        QWidget form;
        EXPECT_EQ(Criar_BotaoMenuFiscal(&form, &host), nullptr);
        EXPECT_EQ(form.findChild<TTitlebtn*>(), nullptr) << "the title bar is unchanged";
    }
    chaveEstado24(true);
    for (int abertura = 0; abertura < 2; ++abertura) {
        SCOPED_TRACE(abertura);
        QWidget form;
        form.resize(600, 400);
        TTitlebtn* b = Criar_BotaoMenuFiscal(&form, &host);
        ASSERT_NE(b, nullptr) << "a form opened again gets its own button";
        EXPECT_EQ(Criar_BotaoMenuFiscal(&form, &host), b);
        EXPECT_EQ(form.findChildren<TTitlebtn*>().size(), 1);
        EXPECT_EQ(b->Legenda(), "MENU FISCAL");
        EXPECT_TRUE(b->Enabled());
        form.show();
        ASSERT_NE(b->Botao(), nullptr);
        host.mensagens.clear();
        QTest::mouseClick(b->Botao(), Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        ASSERT_EQ(host.mensagens.size(), 1);
        EXPECT_EQ(host.mensagens[0], std::make_tuple(2278, qintptr(1005), qintptr(0)));
    }
    chaveEstado24(false);
}

}  // namespace
