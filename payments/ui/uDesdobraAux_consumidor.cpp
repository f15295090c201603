// Options 11, 12, 13 and 24 of the complementary-information dialog: the branch a home delivery is
// sent to, the consumer's document, the consumer's address, and both on one page.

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
// Why the consumer's address is needed, by the kind of sale and the branch's state.
QString MensagemEndereco(bool vendaFarmaciaPopular) {
    if (vendaFarmaciaPopular)
        return QStringLiteral(
            "É necessário informar o endereço do consumidor utilizado nas vendas Farmácia Popular.");
    if (ParametrosHost::Texto(ParametroHost::UFFilialLogada).toUpper() == QLatin1String("SP"))
        return QStringLiteral(
            "É necessário informar o endereço do consumidor, utilizado na exportação de dados para a Nota "
            "Fiscal Paulista");
    return QStringLiteral(
        "É necessário informar o endereço do consumidor utilizado nas vendas, de acordo com o\n"
        "Ato Cotepe/ICMS Nº 6, de 14 de Abril de 2008 que implementa o PAF-ECF.");
}

int Digitos(const QString& texto) {
    return static_cast<int>(std::count_if(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); }));
}

const QString kMascaraCPF = QStringLiteral("999.999.999-99;_");
const QString kMascaraCNPJ = QStringLiteral("99.999.999/9999-99;_");
}  // namespace

// ---- option 11 -----------------------------------------------------------------------------

namespace {
// Option 11: the branch a home delivery goes to.
class TPaginaFGCentralTE : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;
    void Atualizar(int) override { Update_FGCentralTE(); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override {
        return w == BoxFGCentralizadora_ && BoxFGCentralizadoraKeyPress(ev);
    }

private:
    QWidget* Montar() override { return MontaFGCentralTE(); }
    QWidget* MontaFGCentralTE();
    void Update_FGCentralTE();
    bool BoxFGCentralizadoraKeyPress(QKeyEvent* ev);

    QLabel* oviImageFGCentral_ = nullptr;
    QComboBox* BoxFGCentralizadora_ = nullptr;
};

// Option 13: the consumer's address.
class TPaginaEnderecoCliente : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;
    void Atualizar(int) override { Update_Endereco_Cliente(); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override { return ovtEndCli_LogradouroKeyPress(w, ev); }
    bool TeclaF12() override {
        if (ovbInfoENDCLI_NaoInfo_->isEnabled()) ovbInfoENDCLI_NaoInfo_->click();
        return true;
    }

private:
    QWidget* Montar() override { return MontaEnderecoCliente(); }
    QWidget* MontaEnderecoCliente();
    void Update_Endereco_Cliente();
    bool ovtEndCli_LogradouroKeyPress(QWidget* w, QKeyEvent* ev);
    void ovbEndCli_OKClick();
    void ovbInfoENDCLI_NaoInfoClic();

    QLabel* oviImageEndCli_ = nullptr;
    QLineEdit *ovtEndCli_Logradouro_ = nullptr, *ovtEndCli_Numero_ = nullptr,
              *ovtEndCli_Complemento_ = nullptr;
    QPushButton *ovbEndCli_OK_ = nullptr, *ovbInfoENDCLI_NaoInfo_ = nullptr;
};

// Option 12: the consumer's CPF or CNPJ.
class TPaginaCPF_CNPJ_Cliente : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;
    void Atualizar(int) override { Update_CPF_CNPJ_Cliente(); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override { return w == ovtCPF_CNPJ_ && ovtCPF_CNPJKeyPress(ev); }
    bool TeclaF12() override {
        if (ovbInfoCPFCNPJ_NaoInfo_->isEnabled()) ovbInfoCPFCNPJ_NaoInfo_->click();
        return true;
    }

private:
    QWidget* Montar() override { return MontaCPF_CNPJ_Cliente(); }
    QWidget* MontaCPF_CNPJ_Cliente();
    void Update_CPF_CNPJ_Cliente();
    void Atualiza_MascaraCPF_CNPJ();
    bool ovtCPF_CNPJKeyPress(QKeyEvent* ev);
    void ovbInfoCPFCNPJ_OKClick();
    void ovbInfoCPFCNPJ_NaoInfoClick();

    QLabel *oviImageCPFCNPJ_ = nullptr, *lblInfoCPFCNPJ_Texto_ = nullptr;
    QCheckBox *chInformar_CPF_ = nullptr, *chInformar_CNPJ_ = nullptr;
    QLineEdit* ovtCPF_CNPJ_ = nullptr;
    QPushButton *ovbInfoCPFCNPJ_OK_ = nullptr, *ovbInfoCPFCNPJ_NaoInfo_ = nullptr;
};

// Option 24: the consumer's document and address on one page.
class TPaginaCPF_CNPJ_Endereco_Cliente : public TPaginaDesdobraAux {
public:
    using TPaginaDesdobraAux::TPaginaDesdobraAux;
    void Atualizar(int) override { Update_CPF_CNPJ_Endereco_Cliente(); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override { return ovtCPF_CNPJ_ConsumidorKeyPress(w, ev); }
    bool TeclaF12() override {
        if (ovbInfoCPFCNPJ_Ender_NaoInfo_->isEnabled()) ovbInfoCPFCNPJ_Ender_NaoInfo_->click();
        return true;
    }

private:
    QWidget* Montar() override { return MontaCPF_CNPJ_Endereco_Cliente(); }
    QWidget* MontaCPF_CNPJ_Endereco_Cliente();
    // What the caller asks: 0 document and address, 1 document only, 2 address only.
    int ModoInfoConsumidor() const { return estado_.Complemento.ModoInfoConsumidor; }
    void Update_CPF_CNPJ_Endereco_Cliente();
    void Ajusta_ModoConsumidor();
    void Atualiza_MascaraConsumidor();
    bool ovtCPF_CNPJ_ConsumidorKeyPress(QWidget* w, QKeyEvent* ev);
    void ovbInfo_CPF_CNPJ_Ender_Consumidor_OKClick();
    void ovbInfoCPFCNPJ_Ender_NaoInfoClick();

    QLabel *oviCPFCNPJ_Ender_ = nullptr, *lblEnderecoCupom_ = nullptr, *lblNumero_Consumidor_ = nullptr,
           *lblComplemento_Consumidor_ = nullptr;
    QCheckBox *chPessoaFisica_ = nullptr, *chPessoaJuridica_ = nullptr;
    QLineEdit *ovtCPF_CNPJ_Consumidor_ = nullptr, *ovtLogradouro_Consumidor_ = nullptr,
              *ovtNumero_Consumidor_ = nullptr, *ovtComplemento_Consumidor_ = nullptr;
    QPushButton *ovbInfo_CPF_CNPJ_Ender_Consumidor_OK_ = nullptr, *ovbInfoCPFCNPJ_Ender_NaoInfo_ = nullptr;
};
}  // namespace

QWidget* TPaginaFGCentralTE::MontaFGCentralTE() {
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

void TPaginaFGCentralTE::Update_FGCentralTE() {
    Carrega_Fundo_Form(&Form(), oviImageFGCentral_, 1, true);
    oviImageFGCentral_->lower();
    BoxFGCentralizadora_->clear();
    const QStringList linhas =
        ParametrosHost::TextoLongo(ParametroHost::ListaFiliais).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& l : linhas) BoxFGCentralizadora_->addItem(QString(l).remove(QLatin1Char('\r')));
    BoxFGCentralizadora_->setCurrentIndex(0);
    Form().setWindowTitle(QStringLiteral("Filial de destino tele-entrega"));
    const QString preselecao = estado_.Entrada.Texto;
    for (int i = 0; i < BoxFGCentralizadora_->count(); ++i) {
        if (Decode_ItemLista(1, BoxFGCentralizadora_->itemText(i)) == preselecao) {
            BoxFGCentralizadora_->setCurrentIndex(i);
            break;
        }
    }
    BoxFGCentralizadora_->setFocus();
}

bool TPaginaFGCentralTE::BoxFGCentralizadoraKeyPress(QKeyEvent* ev) {
    const bool enter = ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
    if (!enter && ev->key() != Qt::Key_Escape) return false;
    TReg_DesdobraAux& r = estado_.Resposta;
    r.Texto = enter ? Decode_ItemLista(1, BoxFGCentralizadora_->currentText()) : QString();
    r.Confirmado = enter ? 1 : 0;
    PedeFechamento();
    return true;
}

// ---- option 13 -----------------------------------------------------------------------------

QWidget* TPaginaEnderecoCliente::MontaEnderecoCliente() {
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
    QObject::connect(ovbEndCli_OK_, &QPushButton::clicked, &form_, [this] { ovbEndCli_OKClick(); });
    ovbInfoENDCLI_NaoInfo_ = new QPushButton(QStringLiteral("Não informar (F12)"), p);
    ovbInfoENDCLI_NaoInfo_->setObjectName(QStringLiteral("ovbInfoENDCLI_NaoInfo"));
    ovbInfoENDCLI_NaoInfo_->setFocusPolicy(Qt::NoFocus);
    ovbInfoENDCLI_NaoInfo_->setGeometry(150, 160, 150, 28);
    QObject::connect(ovbInfoENDCLI_NaoInfo_, &QPushButton::clicked, &form_,
                     [this] { ovbInfoENDCLI_NaoInfoClic(); });
    QWidget::setTabOrder(ovtEndCli_Logradouro_, ovtEndCli_Numero_);
    QWidget::setTabOrder(ovtEndCli_Numero_, ovtEndCli_Complemento_);
    return p;
}

void TPaginaEnderecoCliente::Update_Endereco_Cliente() {
    Carrega_Fundo_Form(&Form(), oviImageEndCli_, 1, true);
    oviImageEndCli_->lower();
    ovbInfoENDCLI_NaoInfo_->setEnabled(estado_.Complemento.ExigeDocumentoConsumidor);
    const TReg_DesdobraAux& e = estado_.Entrada;
    ovtEndCli_Logradouro_->setText(e.Campos[0]);
    ovtEndCli_Numero_->setText(e.Campos[1]);
    ovtEndCli_Complemento_->setText(e.Campos[2]);
    ovtEndCli_Logradouro_->setFocus();
}

bool TPaginaEnderecoCliente::ovtEndCli_LogradouroKeyPress(QWidget* w, QKeyEvent* ev) {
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

void TPaginaEnderecoCliente::ovbEndCli_OKClick() {
    if (ovtEndCli_Logradouro_->text().trimmed().isEmpty() || ovtEndCli_Numero_->text().trimmed().isEmpty()) {
        Mensagem(0, MensagemEndereco(estado_.Complemento.VendaFarmaciaPopular), 1, 0);
        return;
    }
    TReg_DesdobraAux& r = estado_.Resposta;
    r.Campos[0] = ovtEndCli_Logradouro_->text().trimmed();
    r.Campos[1] = ovtEndCli_Numero_->text().trimmed();
    r.Campos[2] = ovtEndCli_Complemento_->text().trimmed();
    r.Confirmado = 1;
    PedeFechamento();
}

void TPaginaEnderecoCliente::ovbInfoENDCLI_NaoInfoClic() {
    TReg_DesdobraAux& r = estado_.Resposta;
    for (int i = 0; i < 3; ++i) r.Campos[i].clear();
    r.Confirmado = 1;
    PedeFechamento();
}

// ---- option 12 -----------------------------------------------------------------------------

QWidget* TPaginaCPF_CNPJ_Cliente::MontaCPF_CNPJ_Cliente() {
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
    QObject::connect(chInformar_CPF_, &QCheckBox::clicked, &form_, [this] {
        chInformar_CNPJ_->setChecked(!chInformar_CPF_->isChecked());
        Atualiza_MascaraCPF_CNPJ();
    });
    QObject::connect(chInformar_CNPJ_, &QCheckBox::clicked, &form_, [this] {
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
    QObject::connect(ovbInfoCPFCNPJ_OK_, &QPushButton::clicked, &form_, [this] { ovbInfoCPFCNPJ_OKClick(); });
    QObject::connect(ovbInfoCPFCNPJ_NaoInfo_, &QPushButton::clicked, &form_,
                     [this] { ovbInfoCPFCNPJ_NaoInfoClick(); });
    return p;
}

void TPaginaCPF_CNPJ_Cliente::Update_CPF_CNPJ_Cliente() {
    const TReg_DesdobraAux& e = estado_.Entrada;
    Carrega_Fundo_Form(&Form(), oviImageCPFCNPJ_, 1, true);
    oviImageCPFCNPJ_->lower();
    ovbInfoCPFCNPJ_NaoInfo_->setEnabled(estado_.Complemento.ExigeDocumentoConsumidor);
    const bool cnpj = TClass_CNPJ_CPF::Valida_CNPJ(e.Campos[1]);
    chInformar_CPF_->setChecked(!cnpj);
    chInformar_CNPJ_->setChecked(cnpj);
    if (e.Campos[2] == QLatin1String("BLOCK_DOC")) {
        chInformar_CPF_->setEnabled(false);
        chInformar_CNPJ_->setEnabled(false);
        Habilita_Controle(ovtCPF_CNPJ_, true, -1, QStringLiteral("NOCHANGE"));
    }
    Atualiza_MascaraCPF_CNPJ();
    if (!e.Campos[0].isEmpty()) Form().setWindowTitle(e.Campos[0]);
    lblInfoCPFCNPJ_Texto_->setText(e.Texto);
    ovtCPF_CNPJ_->setText(e.Campos[1]);
}

void TPaginaCPF_CNPJ_Cliente::Atualiza_MascaraCPF_CNPJ() {
    if (!Ocupado()) ovtCPF_CNPJ_->clear();
    ovtCPF_CNPJ_->setInputMask(chInformar_CPF_->isChecked() ? kMascaraCPF : kMascaraCNPJ);
    if (!Ocupado()) ovtCPF_CNPJ_->clear();
    if (ovtCPF_CNPJ_->isEnabled() && !ovtCPF_CNPJ_->isReadOnly()) {
        ovtCPF_CNPJ_->setCursorPosition(0);
        ovtCPF_CNPJ_->setFocus();
    }
}

bool TPaginaCPF_CNPJ_Cliente::ovtCPF_CNPJKeyPress(QKeyEvent* ev) {
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
        ovbInfoCPFCNPJ_OKClick();
        return true;
    }
    if (ev->key() == Qt::Key_Escape) {
        estado_.Resposta.Confirmado = 0;
        estado_.Resposta.Campos[1].clear();
        PedeFechamento();
        return true;
    }
    return false;
}

void TPaginaCPF_CNPJ_Cliente::ovbInfoCPFCNPJ_OKClick() {
    const bool cpf = chInformar_CPF_->isChecked();
    const QString texto = ovtCPF_CNPJ_->text();
    const int digitos = Digitos(texto);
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
    TReg_DesdobraAux& r = estado_.Resposta;
    r.Confirmado = 1;
    r.Campos[1] = texto;
    PedeFechamento();
}

void TPaginaCPF_CNPJ_Cliente::ovbInfoCPFCNPJ_NaoInfoClick() {
    if (chInformar_CNPJ_->isChecked() || !ovbInfoCPFCNPJ_NaoInfo_->isEnabled()) {
        Mensagem(0,
                 QStringLiteral(
                     "Conforme definição da Nota Fiscal Paulista a informação do CNPJ para cliente Pessoa "
                     "Jurídica é obrigatória, sendo facultativo somente para cliente Pessoa Física. Por "
                     "favor, informe o CNPJ do consumidor"),
                 1, 0);
        return;
    }
    TReg_DesdobraAux& r = estado_.Resposta;
    r.Confirmado = 1;
    r.Campos[1] = QStringLiteral("NAO_INF");
    PedeFechamento();
}

// ---- option 24 -----------------------------------------------------------------------------

QWidget* TPaginaCPF_CNPJ_Endereco_Cliente::MontaCPF_CNPJ_Endereco_Cliente() {
    using DesdobraAux::Edit;
    using DesdobraAux::Rotulo;
    auto* p = new QWidget;
    oviCPFCNPJ_Ender_ = DesdobraAux::Fundo(p, "oviCPFCNPJ_Ender");
    DesdobraAux::Titulo(p, "lblInfoCPFCNPJ_Ender_Titulo",
                        QStringLiteral("Informe o CPF ou CNPJ do consumidor"));
    chPessoaFisica_ = new QCheckBox(QStringLiteral("Pessoa &Física (CPF)"), p);
    chPessoaFisica_->setObjectName(QStringLiteral("chPessoaFisica"));
    chPessoaFisica_->setGeometry(20, 40, 200, 22);
    chPessoaJuridica_ = new QCheckBox(QStringLiteral("Pessoa &Jurídica (CNPJ)"), p);
    chPessoaJuridica_->setObjectName(QStringLiteral("chPessoaJuridica"));
    chPessoaJuridica_->setGeometry(230, 40, 220, 22);
    for (QCheckBox* c : {chPessoaFisica_, chPessoaJuridica_}) {
        c->setFocusPolicy(Qt::NoFocus);
        QCheckBox* outro = c == chPessoaFisica_ ? chPessoaJuridica_ : chPessoaFisica_;
        QObject::connect(c, &QCheckBox::clicked, &form_, [this, c, outro] {
            outro->setChecked(!c->isChecked());
            Atualiza_MascaraConsumidor();
        });
    }
    ovtCPF_CNPJ_Consumidor_ = Edit(p, "ovtCPF_CNPJ_Consumidor", 20, 68, 200, 0);
    auto* endereco =
        Rotulo(p, "lblInfoEndereco_Titulo", QStringLiteral("Informe o Endereço do consumidor"), 20, 108);
    QFont f = endereco->font();
    f.setBold(true);
    endereco->setFont(f);
    endereco->adjustSize();
    Rotulo(p, "lblLogradouro_Consumidor", QStringLiteral("Logradouro"), 20, 132);
    ovtLogradouro_Consumidor_ = Edit(p, "ovtLogradouro_Consumidor", 20, 150, 360, 40);
    lblNumero_Consumidor_ = Rotulo(p, "lblNumero_Consumidor", QStringLiteral("Número"), 390, 132);
    ovtNumero_Consumidor_ = Edit(p, "ovtNumero_Consumidor", 390, 150, 70, 6);
    lblComplemento_Consumidor_ =
        Rotulo(p, "lblComplemento_Consumidor", QStringLiteral("Complemento"), 20, 182);
    ovtComplemento_Consumidor_ = Edit(p, "ovtComplemento_Consumidor", 20, 200, 280, 30);
    lblEnderecoCupom_ = Rotulo(p, "lblEnderecoCupom",
                               QStringLiteral("O endereço será impresso somente no Cupom Fiscal"), 20, 236);
    ovbInfo_CPF_CNPJ_Ender_Consumidor_OK_ = new QPushButton(QStringLiteral("&OK"), p);
    ovbInfo_CPF_CNPJ_Ender_Consumidor_OK_->setObjectName(
        QStringLiteral("ovbInfo_CPF_CNPJ_Ender_Consumidor_OK"));
    ovbInfo_CPF_CNPJ_Ender_Consumidor_OK_->setGeometry(20, 270, 120, 28);
    ovbInfoCPFCNPJ_Ender_NaoInfo_ = new QPushButton(QStringLiteral("Não informar (F12)"), p);
    ovbInfoCPFCNPJ_Ender_NaoInfo_->setObjectName(QStringLiteral("ovbInfoCPFCNPJ_Ender_NaoInfo"));
    ovbInfoCPFCNPJ_Ender_NaoInfo_->setGeometry(150, 270, 150, 28);
    for (QPushButton* b : {ovbInfo_CPF_CNPJ_Ender_Consumidor_OK_, ovbInfoCPFCNPJ_Ender_NaoInfo_})
        b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(ovbInfo_CPF_CNPJ_Ender_Consumidor_OK_, &QPushButton::clicked, &form_,
                     [this] { ovbInfo_CPF_CNPJ_Ender_Consumidor_OKClick(); });
    QObject::connect(ovbInfoCPFCNPJ_Ender_NaoInfo_, &QPushButton::clicked, &form_,
                     [this] { ovbInfoCPFCNPJ_Ender_NaoInfoClick(); });
    DesdobraAux::OrdemTab({ovtCPF_CNPJ_Consumidor_, ovtLogradouro_Consumidor_, ovtNumero_Consumidor_,
                           ovtComplemento_Consumidor_});
    return p;
}

void TPaginaCPF_CNPJ_Endereco_Cliente::Update_CPF_CNPJ_Endereco_Cliente() {
    const TReg_DesdobraAux& e = estado_.Entrada;
    Carrega_Fundo_Form(&Form(), oviCPFCNPJ_Ender_, 1, true);
    oviCPFCNPJ_Ender_->lower();
    ovbInfoCPFCNPJ_Ender_NaoInfo_->setEnabled(estado_.Complemento.ExigeDocumentoConsumidor);
    if (ModoInfoConsumidor() == 0 || ModoInfoConsumidor() == 1) {
        const bool cnpj = TClass_CNPJ_CPF::Valida_CNPJ(e.Campos[1]);
        chPessoaFisica_->setChecked(!cnpj);
        chPessoaJuridica_->setChecked(cnpj);
        if (e.Campos[2] == QLatin1String("BLOCK_DOC")) {
            chPessoaFisica_->setEnabled(false);
            chPessoaJuridica_->setEnabled(false);
            Habilita_Controle(ovtCPF_CNPJ_Consumidor_, true, -1, QStringLiteral("NOCHANGE"));
        }
        Atualiza_MascaraConsumidor();
        if (!chPessoaFisica_->isEnabled() && ovtLogradouro_Consumidor_->isEnabled())
            ovtLogradouro_Consumidor_->setFocus();
        if (!e.Campos[0].isEmpty()) Form().setWindowTitle(e.Campos[0]);
        ovtCPF_CNPJ_Consumidor_->setText(e.Campos[1]);
    }
    if (ModoInfoConsumidor() == 0 || ModoInfoConsumidor() == 2) {
        ovtLogradouro_Consumidor_->setText(e.Campos[3]);
        ovtNumero_Consumidor_->setText(e.Campos[4]);
        ovtComplemento_Consumidor_->setText(e.Campos[5]);
    }
    Ajusta_ModoConsumidor();
    if (ModoInfoConsumidor() == 2) ovtLogradouro_Consumidor_->setFocus();
}

void TPaginaCPF_CNPJ_Endereco_Cliente::Ajusta_ModoConsumidor() {
    if (ModoInfoConsumidor() == 1) {
        for (QLineEdit* ed : {ovtLogradouro_Consumidor_, ovtNumero_Consumidor_, ovtComplemento_Consumidor_})
            Habilita_Controle(ed, true, -1, QStringLiteral("NOCHANGE"));
        lblNumero_Consumidor_->setEnabled(false);
        lblComplemento_Consumidor_->setEnabled(false);
    } else if (ModoInfoConsumidor() == 2) {
        chPessoaFisica_->setEnabled(false);
        chPessoaJuridica_->setEnabled(false);
        Habilita_Controle(ovtCPF_CNPJ_Consumidor_, true, -1, QStringLiteral("NOCHANGE"));
    }
    lblEnderecoCupom_->setVisible(!ovtLogradouro_Consumidor_->isReadOnly());
}

void TPaginaCPF_CNPJ_Endereco_Cliente::Atualiza_MascaraConsumidor() {
    if (!Ocupado()) ovtCPF_CNPJ_Consumidor_->clear();
    ovtCPF_CNPJ_Consumidor_->setInputMask(chPessoaFisica_->isChecked() ? kMascaraCPF : kMascaraCNPJ);
    if (!Ocupado()) ovtCPF_CNPJ_Consumidor_->clear();
    if (ovtCPF_CNPJ_Consumidor_->isEnabled() && !ovtCPF_CNPJ_Consumidor_->isReadOnly()) {
        ovtCPF_CNPJ_Consumidor_->setCursorPosition(0);
        ovtCPF_CNPJ_Consumidor_->setFocus();
    }
}

bool TPaginaCPF_CNPJ_Endereco_Cliente::ovtCPF_CNPJ_ConsumidorKeyPress(QWidget* w, QKeyEvent* ev) {
    if (w != ovtCPF_CNPJ_Consumidor_ && w != ovtLogradouro_Consumidor_ && w != ovtNumero_Consumidor_ &&
        w != ovtComplemento_Consumidor_)
        return false;
    const bool enter = ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
    const bool esc = ev->key() == Qt::Key_Escape;
    if (!enter && !esc) return false;
    if (ModoInfoConsumidor() == 1) {
        if (enter) {
            ovbInfo_CPF_CNPJ_Ender_Consumidor_OKClick();
        } else {
            estado_.Resposta.Confirmado = 0;
            estado_.Resposta.Campos[1].clear();
            PedeFechamento();
        }
    } else if (enter) {
        if (w == ovtComplemento_Consumidor_)
            ovbInfo_CPF_CNPJ_Ender_Consumidor_OKClick();
        else
            ProximoControle(w, true);
    } else {
        QWidget* primeiro = ModoInfoConsumidor() == 2 ? ovtLogradouro_Consumidor_ : ovtCPF_CNPJ_Consumidor_;
        EscNaPagina(w, w == primeiro);
    }
    return true;
}

// Every check passes before anything is answered: a refused confirmation leaves no answer behind.
void TPaginaCPF_CNPJ_Endereco_Cliente::ovbInfo_CPF_CNPJ_Ender_Consumidor_OKClick() {
    const TReg_DesdobraAux& e = estado_.Entrada;
    const bool documento = ModoInfoConsumidor() == 0 || ModoInfoConsumidor() == 1;
    const bool endereco = ModoInfoConsumidor() == 0 || ModoInfoConsumidor() == 2;
    const QString texto = ovtCPF_CNPJ_Consumidor_->text();
    const bool cpf = chPessoaFisica_->isChecked();
    const bool valido = cpf ? TClass_CNPJ_CPF::Valida_CPF(texto) : TClass_CNPJ_CPF::Valida_CNPJ(texto);
    const QString invalido =
        QStringLiteral("O número do documento informado não corresponde a um CPF/CNPJ válido");
    const bool estrito =
        estado_.Complemento.ExigeDocumentoConsumidor && documento &&
        (!ovtCPF_CNPJ_Consumidor_->isReadOnly() || e.Campos[2] == QLatin1String("BLOCK_DOC"));
    QString erro;
    if (estrito && Digitos(texto) != (cpf ? 11 : 14))
        erro = QStringLiteral("Informe corretamente o CPF/CNPJ para prosseguir");
    else if ((estrito || (ModoInfoConsumidor() == 0 && Digitos(texto) > 0)) && !valido)
        erro = invalido;
    if (!erro.isEmpty()) {
        Mensagem(0, erro, 0, 0);
        ovtCPF_CNPJ_Consumidor_->setFocus();
        return;
    }
    TReg_DesdobraAux& r = estado_.Resposta;
    if (estrito && ModoInfoConsumidor() == 1) {
        r.Confirmado = 1;
        r.Campos[1] = texto;
        PedeFechamento();
        return;
    }
    if (endereco && (ovtLogradouro_Consumidor_->text().trimmed().isEmpty() ||
                     ovtNumero_Consumidor_->text().trimmed().isEmpty())) {
        Mensagem(0, MensagemEndereco(estado_.Complemento.VendaFarmaciaPopular), 1, 0);
        (ovtLogradouro_Consumidor_->text().trimmed().isEmpty() ? ovtLogradouro_Consumidor_
                                                               : ovtNumero_Consumidor_)
            ->setFocus();
        return;
    }
    if (Digitos(texto) > 0) r.Campos[1] = texto;
    r.Campos[3] = ovtLogradouro_Consumidor_->text().trimmed();
    r.Campos[4] = ovtNumero_Consumidor_->text().trimmed();
    r.Campos[5] = ovtComplemento_Consumidor_->text().trimmed();
    r.Confirmado = 1;
    PedeFechamento();
}

void TPaginaCPF_CNPJ_Endereco_Cliente::ovbInfoCPFCNPJ_Ender_NaoInfoClick() {
    const QString frete = QStringLiteral(
        "Para informar frete na venda se faz necessário informar o CPF ou CNPJ do cliente (rejeição 787).");
    const bool habilitado = ovbInfoCPFCNPJ_Ender_NaoInfo_->isEnabled();
    TReg_DesdobraAux& r = estado_.Resposta;
    if (ModoInfoConsumidor() == 0 || ModoInfoConsumidor() == 1) {
        if (chPessoaJuridica_->isChecked() || !habilitado) {
            Mensagem(0,
                     QStringLiteral("A informação do CNPJ para cliente Pessoa Jurídica é obrigatória, sendo "
                                    "facultativo somente para cliente Pessoa Física"),
                     1, 0);
            return;
        }
        if (estado_.Entrada.Campos[6] == frete) {
            Mensagem(0, frete, 0, 0);
            ovtCPF_CNPJ_Consumidor_->setFocus();
            return;
        }
        r.Campos[1] = QStringLiteral("NAO_INF");
    }
    if (ModoInfoConsumidor() == 0 || ModoInfoConsumidor() == 2)
        for (int i = 3; i <= 5; ++i) r.Campos[i].clear();
    r.Confirmado = 1;
    PedeFechamento();
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaFGCentralTE(TfDesdobraAux& form) {
    return std::make_unique<TPaginaFGCentralTE>(form);
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaEnderecoCliente(TfDesdobraAux& form) {
    return std::make_unique<TPaginaEnderecoCliente>(form);
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaCPF_CNPJ_Cliente(TfDesdobraAux& form) {
    return std::make_unique<TPaginaCPF_CNPJ_Cliente>(form);
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaCPF_CNPJ_Endereco_Cliente(TfDesdobraAux& form) {
    return std::make_unique<TPaginaCPF_CNPJ_Endereco_Cliente>(form);
}
