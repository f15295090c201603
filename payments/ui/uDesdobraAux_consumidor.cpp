// Options 11, 12 and 13 of the complementary-information dialog: the branch a home delivery is sent
// to, the consumer's document and the consumer's address.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "controls/ui/UtilDLL_Janelas.h"
#include "controls/ui/UtilForm.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "masterdata/uClass_CNPJ_CPF.h"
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

// ---- option 12 -----------------------------------------------------------------------------

QWidget* TfDesdobraAux::MontaCPF_CNPJ_Cliente() {
    auto* p = new QWidget;
    oviImageCPFCNPJ_ = DesdobraAux::Fundo(p, "oviImageCPFCNPJ");
    DesdobraAux::Titulo(p, "lblInfoCPFCNPJ_Titulo", QStringLiteral("Informe o CPF ou CNPJ do consumidor"));
    chInformar_CPF_ = new QCheckBox(QStringLiteral("Pessoa &Física (CPF)"), p);
    chInformar_CPF_->setObjectName(QStringLiteral("chInformar_CPF"));
    chInformar_CPF_->setGeometry(20, 44, 200, 22);
    chInformar_CNPJ_ = new QCheckBox(QStringLiteral("Pessoa &Jurídica (CNPJ)"), p);
    chInformar_CNPJ_->setObjectName(QStringLiteral("chInformar_CNPJ"));
    chInformar_CNPJ_->setGeometry(230, 44, 220, 22);
    for (QCheckBox* c : {chInformar_CPF_, chInformar_CNPJ_}) c->setFocusPolicy(Qt::NoFocus);
    connect(chInformar_CPF_, &QCheckBox::clicked, this, [this] {
        chInformar_CNPJ_->setChecked(!chInformar_CPF_->isChecked());
        Atualiza_MascaraCPF_CNPJ();
    });
    connect(chInformar_CNPJ_, &QCheckBox::clicked, this, [this] {
        chInformar_CPF_->setChecked(!chInformar_CNPJ_->isChecked());
        Atualiza_MascaraCPF_CNPJ();
    });
    ovtCPF_CNPJ_ = DesdobraAux::Edit(p, "ovtCPF_CNPJ", 20, 76, 200, 0);
    lblInfoCPFCNPJ_Texto_ = DesdobraAux::Rotulo(p, "lblInfoCPFCNPJ_Texto", QString(), 20, 110);
    lblInfoCPFCNPJ_Texto_->setWordWrap(true);
    lblInfoCPFCNPJ_Texto_->setFixedSize(560, 60);
    ovbInfoCPFCNPJ_OK_ = new QPushButton(QStringLiteral("&OK"), p);
    ovbInfoCPFCNPJ_OK_->setObjectName(QStringLiteral("ovbInfoCPFCNPJ_OK"));
    ovbInfoCPFCNPJ_NaoInfo_ = new QPushButton(QStringLiteral("Não informar (F12)"), p);
    ovbInfoCPFCNPJ_NaoInfo_->setObjectName(QStringLiteral("ovbInfoCPFCNPJ_NaoInfo"));
    ovbInfoCPFCNPJ_OK_->setGeometry(20, 180, 120, 28);
    ovbInfoCPFCNPJ_NaoInfo_->setGeometry(150, 180, 150, 28);
    for (QPushButton* b : {ovbInfoCPFCNPJ_OK_, ovbInfoCPFCNPJ_NaoInfo_}) b->setFocusPolicy(Qt::NoFocus);
    connect(ovbInfoCPFCNPJ_OK_, &QPushButton::clicked, this, [this] { ovbInfoCPFCNPJ_OKClick(); });
    connect(ovbInfoCPFCNPJ_NaoInfo_, &QPushButton::clicked, this, [this] { ovbInfoCPFCNPJ_NaoInfoClick(); });
    return p;
}

void TfDesdobraAux::Update_CPF_CNPJ_Cliente() {
    const TReg_DesdobraAux& e = DesdobraAuxEstado::Entrada();
    Carrega_Fundo_Form(this, oviImageCPFCNPJ_, 1, true);
    oviImageCPFCNPJ_->lower();
    ovbInfoCPFCNPJ_NaoInfo_->setEnabled(exigeDocumentoConsumidor);
    const bool cnpj = TClass_CNPJ_CPF::Valida_CNPJ(e.Campos[1]);
    chInformar_CPF_->setChecked(!cnpj);
    chInformar_CNPJ_->setChecked(cnpj);
    if (e.Campos[2] == QLatin1String("BLOCK_DOC")) {
        chInformar_CPF_->setEnabled(false);
        chInformar_CNPJ_->setEnabled(false);
        Habilita_Controle(ovtCPF_CNPJ_, true, -1, QStringLiteral("NOCHANGE"));
    }
    Atualiza_MascaraCPF_CNPJ();
    if (!e.Campos[0].isEmpty()) setWindowTitle(e.Campos[0]);
    lblInfoCPFCNPJ_Texto_->setText(e.Texto);
    ovtCPF_CNPJ_->setText(e.Campos[1]);
}

void TfDesdobraAux::Atualiza_MascaraCPF_CNPJ() {
    if (!ocupado_) ovtCPF_CNPJ_->clear();
    ovtCPF_CNPJ_->setInputMask(chInformar_CPF_->isChecked() ? QStringLiteral("999.999.999-99;_")
                                                            : QStringLiteral("99.999.999/9999-99;_"));
    if (!ocupado_) ovtCPF_CNPJ_->clear();
    if (ovtCPF_CNPJ_->isEnabled() && !ovtCPF_CNPJ_->isReadOnly()) {
        ovtCPF_CNPJ_->setCursorPosition(0);
        ovtCPF_CNPJ_->setFocus();
    }
}

bool TfDesdobraAux::ovtCPF_CNPJKeyPress(QKeyEvent* ev) {
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
        ovbInfoCPFCNPJ_OKClick();
        return true;
    }
    if (ev->key() == Qt::Key_Escape) {
        DesdobraAuxEstado::Resposta().Confirmado = 0;
        DesdobraAuxEstado::Resposta().Campos[1].clear();
        PedeFechamento();
        return true;
    }
    return false;
}

void TfDesdobraAux::ovbInfoCPFCNPJ_OKClick() {
    const bool cpf = chInformar_CPF_->isChecked();
    const QString texto = ovtCPF_CNPJ_->text();
    const int digitos =
        static_cast<int>(std::count_if(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); }));
    QString erro;
    if (digitos != (cpf ? 11 : 14))
        erro = QStringLiteral("Informe corretamente o CPF/CNPJ para prosseguir");
    else if (!(cpf ? TClass_CNPJ_CPF::Valida_CPF(texto) : TClass_CNPJ_CPF::Valida_CNPJ(texto)))
        erro = QStringLiteral("O número do documento informado não corresponde a um CPF/CNPJ válido");
    if (!erro.isEmpty()) {
        Mensagem(0, erro, 0, 0);
        ovtCPF_CNPJ_->setFocus();
        return;
    }
    TReg_DesdobraAux& r = DesdobraAuxEstado::Resposta();
    r.Confirmado = 1;
    r.Campos[1] = texto;
    PedeFechamento();
}

void TfDesdobraAux::ovbInfoCPFCNPJ_NaoInfoClick() {
    if (chInformar_CNPJ_->isChecked() || !ovbInfoCPFCNPJ_NaoInfo_->isEnabled()) {
        Mensagem(0,
                 QStringLiteral(
                     "Conforme definição da Nota Fiscal Paulista a informação do CNPJ para cliente Pessoa "
                     "Jurídica é obrigatória, sendo facultativo somente para cliente Pessoa Física. Por "
                     "favor, informe o CNPJ do consumidor"),
                 1, 0);
        return;
    }
    TReg_DesdobraAux& r = DesdobraAuxEstado::Resposta();
    r.Confirmado = 1;
    r.Campos[1] = QStringLiteral("NAO_INF");
    PedeFechamento();
}
