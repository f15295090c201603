// Options 11 and 13 of the complementary-information dialog: the branch a home delivery is sent
// to, and the consumer's address.

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/ui/UtilDLL_Janelas.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"

namespace {
bool exigeDocumentoConsumidor = false;
bool vendaFarmaciaPopular = false;
}  // namespace

void DesdobraAux::SetConsumidor(bool exigeDocumento, bool farmaciaPopular) {
    exigeDocumentoConsumidor = exigeDocumento;
    vendaFarmaciaPopular = farmaciaPopular;
}

// ---- option 11 -----------------------------------------------------------------------------

QWidget* TfDesdobraAux::MontaFGCentralTE() {
    auto* p = new QWidget;
    oviImageFGCentral_ = DesdobraAux::Fundo(p, "oviImageFGCentral");
    auto* grupo = new QGroupBox(QStringLiteral(" Tele-entrega "), p);
    grupo->setObjectName(QStringLiteral("gbFGCentralTE"));
    grupo->setGeometry(20, 20, 420, 100);
    DesdobraAux::Rotulo(grupo, "lblFGCentralTE", QStringLiteral("Informe a filial de destino"), 16, 26);
    BoxFGCentralizadora_ = new QComboBox(grupo);
    BoxFGCentralizadora_->setObjectName(QStringLiteral("BoxFGCentralizadora"));
    BoxFGCentralizadora_->setGeometry(16, 48, 380, 24);
    return p;
}

void TfDesdobraAux::Update_FGCentralTE() {
    Carrega_Fundo_Form(this, oviImageFGCentral_, 1, true);
    oviImageFGCentral_->lower();
    BoxFGCentralizadora_->clear();
    const QStringList linhas =
        ParametrosHost::TextoLongo(ParametroHost::ListaFiliais).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& l : linhas) BoxFGCentralizadora_->addItem(QString(l).remove(QLatin1Char('\r')));
    BoxFGCentralizadora_->setCurrentIndex(0);
    setWindowTitle(QStringLiteral("Filial de destino tele-entrega"));
    const QString preselecao = DesdobraAuxEstado::Entrada().Texto;
    for (int i = 0; i < BoxFGCentralizadora_->count(); ++i) {
        if (Decode_ItemLista(1, BoxFGCentralizadora_->itemText(i)) == preselecao) {
            BoxFGCentralizadora_->setCurrentIndex(i);
            break;
        }
    }
    BoxFGCentralizadora_->setFocus();
}

bool TfDesdobraAux::BoxFGCentralizadoraKeyPress(QKeyEvent* ev) {
    const bool enter = ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
    if (!enter && ev->key() != Qt::Key_Escape) return false;
    TReg_DesdobraAux& r = DesdobraAuxEstado::Resposta();
    r.Texto = enter ? Decode_ItemLista(1, BoxFGCentralizadora_->currentText()) : QString();
    r.Confirmado = enter ? 1 : 0;
    PedeFechamento();
    return true;
}

// ---- option 13 -----------------------------------------------------------------------------

QWidget* TfDesdobraAux::MontaEnderecoCliente() {
    auto* p = new QWidget;
    oviImageEndCli_ = DesdobraAux::Fundo(p, "oviImageEndCli");
    DesdobraAux::Titulo(p, "lblEndCli_Titulo", QStringLiteral("Informe o Endereço do consumidor"));
    DesdobraAux::Rotulo(p, "lblEndCli_Logradouro", QStringLiteral("Logradouro"), 20, 44);
    ovtEndCli_Logradouro_ = DesdobraAux::Edit(p, "ovtEndCli_Logradouro", 20, 62, 360, 40);
    DesdobraAux::Rotulo(p, "lblEndCli_Numero", QStringLiteral("Número"), 390, 44);
    ovtEndCli_Numero_ = DesdobraAux::Edit(p, "ovtEndCli_Numero", 390, 62, 70, 6);
    DesdobraAux::Rotulo(p, "lblEndCli_Complemento", QStringLiteral("Complemento"), 20, 94);
    ovtEndCli_Complemento_ = DesdobraAux::Edit(p, "ovtEndCli_Complemento", 20, 112, 280, 30);
    ovbEndCli_OK_ = new QPushButton(QStringLiteral("&OK"), p);
    ovbEndCli_OK_->setObjectName(QStringLiteral("ovbEndCli_OK"));
    ovbEndCli_OK_->setFocusPolicy(Qt::NoFocus);
    ovbEndCli_OK_->setGeometry(20, 160, 120, 28);
    connect(ovbEndCli_OK_, &QPushButton::clicked, this, [this] { ovbEndCli_OKClick(); });
    ovbInfoENDCLI_NaoInfo_ = new QPushButton(QStringLiteral("Não informar (F12)"), p);
    ovbInfoENDCLI_NaoInfo_->setObjectName(QStringLiteral("ovbInfoENDCLI_NaoInfo"));
    ovbInfoENDCLI_NaoInfo_->setFocusPolicy(Qt::NoFocus);
    ovbInfoENDCLI_NaoInfo_->setGeometry(150, 160, 150, 28);
    connect(ovbInfoENDCLI_NaoInfo_, &QPushButton::clicked, this, [this] { ovbInfoENDCLI_NaoInfoClic(); });
    QWidget::setTabOrder(ovtEndCli_Logradouro_, ovtEndCli_Numero_);
    QWidget::setTabOrder(ovtEndCli_Numero_, ovtEndCli_Complemento_);
    return p;
}

void TfDesdobraAux::Update_Endereco_Cliente() {
    Carrega_Fundo_Form(this, oviImageEndCli_, 1, true);
    oviImageEndCli_->lower();
    ovbInfoENDCLI_NaoInfo_->setEnabled(exigeDocumentoConsumidor);
    const TReg_DesdobraAux& e = DesdobraAuxEstado::Entrada();
    ovtEndCli_Logradouro_->setText(e.Campos[0]);
    ovtEndCli_Numero_->setText(e.Campos[1]);
    ovtEndCli_Complemento_->setText(e.Campos[2]);
    ovtEndCli_Logradouro_->setFocus();
}

bool TfDesdobraAux::ovtEndCli_LogradouroKeyPress(QWidget* w, QKeyEvent* ev) {
    if (w != ovtEndCli_Logradouro_ && w != ovtEndCli_Numero_ && w != ovtEndCli_Complemento_) return false;
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
        if (w == ovtEndCli_Complemento_)
            ovbEndCli_OKClick();
        else
            ProximoControle(w, true);
        return true;
    }
    if (ev->key() == Qt::Key_Escape) {
        EscNaPagina(w, w == ovtEndCli_Logradouro_);
        return true;
    }
    return false;
}

void TfDesdobraAux::ovbEndCli_OKClick() {
    if (ovtEndCli_Logradouro_->text().trimmed().isEmpty() || ovtEndCli_Numero_->text().trimmed().isEmpty()) {
        QString texto;
        if (vendaFarmaciaPopular)
            texto = QStringLiteral(
                "É necessário informar o endereço do consumidor utilizado nas vendas Farmácia Popular.");
        else if (ParametrosHost::Texto(ParametroHost::UFFilialLogada).toUpper() == QLatin1String("SP"))
            texto = QStringLiteral(
                "É necessário informar o endereço do consumidor, utilizado na exportação de dados para a "
                "Nota "
                "Fiscal Paulista");
        else
            texto = QStringLiteral(
                "É necessário informar o endereço do consumidor utilizado nas vendas, de acordo com o\n"
                "Ato Cotepe/ICMS Nº 6, de 14 de Abril de 2008 que implementa o PAF-ECF.");
        Mensagem(0, texto, 1, 0);
        return;
    }
    TReg_DesdobraAux& r = DesdobraAuxEstado::Resposta();
    r.Campos[0] = ovtEndCli_Logradouro_->text().trimmed();
    r.Campos[1] = ovtEndCli_Numero_->text().trimmed();
    r.Campos[2] = ovtEndCli_Complemento_->text().trimmed();
    r.Confirmado = 1;
    PedeFechamento();
}

void TfDesdobraAux::ovbInfoENDCLI_NaoInfoClic() {
    TReg_DesdobraAux& r = DesdobraAuxEstado::Resposta();
    for (int i = 0; i < 3; ++i) r.Campos[i].clear();
    r.Confirmado = 1;
    PedeFechamento();
}
