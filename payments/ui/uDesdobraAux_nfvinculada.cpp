// Referenced-note page (option 17) of the complementary-information dialog: the note the document
// being issued refers to (number, series, issuer, date, model) and, by model, the access key of an
// electronic note or coupon, or the fiscal printer and the COO of a printer coupon. In mode "2"
// the coupon was chosen by the caller and only its key is typed.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

#include "consumer_fiscal/uClass_HomologacaoECF.h"
#include "controls/ui/DateEdit.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "controls/ui/UtilForm.h"
#include "fiscal/ChaveAcessoNFe.h"
#include "fiscal/uClass_ModelosNF.h"
#include "framework/DateUtil.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilConsulta.h"
#include "framework/UtilDLL.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_CNPJ_CPF.h"
#include "masterdata/uClass_Fornecedor.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QString kChaveInvalida = QStringLiteral("A chave da Nota Eletrônica informada está inválida.");
const QString kProprioEstabelecimento = QStringLiteral("Emitida pelo seu estabelecimento");

bool enterNFVinculada(const QKeyEvent* ev) {
    return ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter;
}

bool editavelNFVinculada(const QLineEdit* e) {
    return !e->isReadOnly();
}

// Characters `inicio` (1-based) to `fim` of the key.
QString trechoChave(const QString& chave, int inicio, int fim) {
    return chave.mid(inicio - 1, fim - inicio + 1);
}

}  // namespace

namespace {
// Option 17: the documents a note refers to.
class TPaginaNFVinculada : public TPaginaDesdobraAux {
public:
    explicit TPaginaNFVinculada(TfDesdobraAux& form) : TPaginaDesdobraAux(form) {
        fornecedor_ = std::make_unique<TClass_Fornecedor>(3);
    }
    void Atualizar(int) override {
        Update_NFVinculada();
        Update_SerieECF();
        Preparar_NFVinculada();
    }
    QString Validar(int) override { return Validate_NFVinculada(); }
    bool TeclaF2(QWidget* w) override { return ovtFornecedorKeyDown(w); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override { return ovtFornecedorKeyPress(w, ev); }

private:
    QWidget* Montar() override { return MontaNFVinculada(); }
    // The confirmation check and the supplier lookup ("" found).
    QWidget* MontaNFVinculada();
    void Update_NFVinculada();
    void Update_SerieECF();
    void Preparar_NFVinculada();
    void BoxReferenciadaChange();
    void BoxModeloChange();
    bool ovtFornecedorKeyPress(QWidget* w, QKeyEvent* ev);
    bool ovtFornecedorKeyDown(QWidget* w);
    QString Busca_FornecedorReferenciado();
    QString Validate_NFVinculada();
    QString Valida_FornecedorReferenciado();
    QString Valida_EmissaoReferenciada();
    QString Valida_ChaveReferenciada(int nota);
    QString cnpjDoFornecedorLido() const;

    // the chosen coupon of mode "2"; the first and last fields; the CNPJ of the supplier found by
    // the last lookup
    QLabel* oviFundoNFVinculada_ = nullptr;
    QLineEdit *ovtNotaRef_ = nullptr, *ovtSerieRef_ = nullptr, *ovtFornecedorRef_ = nullptr,
              *ovtDFornecedorRef_ = nullptr, *ovtChaveNFe_ = nullptr, *ovtCOORef_ = nullptr;
    TDateEdit* ovtEmissaoRef_ = nullptr;
    QComboBox *BoxReferenciada_ = nullptr, *BoxModelo_ = nullptr, *BoxSerieECF_ = nullptr;
    QString numeroCupomNFV_, equipamentoCupomNFV_, dataCupomNFV_;
    QWidget *primeiroNFV_ = nullptr, *ultimoNFV_ = nullptr;
    QString cnpjReferenciado_;
    std::unique_ptr<TClass_Fornecedor> fornecedor_;
};
}  // namespace

QWidget* TPaginaNFVinculada::MontaNFVinculada() {
    using DesdobraAux::Edit;
    using DesdobraAux::Rotulo;
    auto* p = new QWidget;
    oviFundoNFVinculada_ = new QLabel(p);
    oviFundoNFVinculada_->setObjectName(QStringLiteral("oviFundoNFVinculada"));
    oviFundoNFVinculada_->setScaledContents(true);
    oviFundoNFVinculada_->setGeometry(0, 0, 640, 430);
    DesdobraAux::Titulo(p, "lblNFVinculada_Titulo", QStringLiteral("Dados da Nota Referenciada"));
    Rotulo(p, "lblNFVinculada_Nota", QStringLiteral("Nota Fiscal"), 10, 36);
    ovtNotaRef_ = Edit(p, "ovtNota", 10, 52, 90, 8);
    Rotulo(p, "lblNFVinculada_Serie", QStringLiteral("Série"), 110, 36);
    ovtSerieRef_ = Edit(p, "ovtSerie", 110, 52, 40, 2);
    Rotulo(p, "lblNFVinculada_Referenciada", QStringLiteral("Nota está referenciada a uma nota"), 160, 36);
    BoxReferenciada_ = new QComboBox(p);
    BoxReferenciada_->setObjectName(QStringLiteral("BoxReferenciada"));
    BoxReferenciada_->setGeometry(160, 52, 260, 22);
    BoxReferenciada_->addItems(
        {QStringLiteral("Emitida por terceiros (fornecedor)"), kProprioEstabelecimento});
    Rotulo(p, "lblNFVinculada_Fornecedor", QStringLiteral("Fornecedor"), 10, 82);
    ovtFornecedorRef_ = Edit(p, "ovtFornecedor", 10, 98, 70, 5);
    ovtDFornecedorRef_ = Edit(p, "ovtDFornecedor", 90, 98, 330, 0);
    Habilita_Controle(ovtDFornecedorRef_, true);
    ovtDFornecedorRef_->setFocusPolicy(Qt::NoFocus);
    Rotulo(p, "lblNFVinculada_Emissao", QStringLiteral("Data Emissão"), 10, 128);
    ovtEmissaoRef_ = DesdobraAux::EditData(p, "ovtEmissao", 10, 144, 110);
    Rotulo(p, "lblNFVinculada_Modelo", QStringLiteral("Modelo"), 130, 128);
    BoxModelo_ = new QComboBox(p);
    BoxModelo_->setObjectName(QStringLiteral("BoxModelo"));
    BoxModelo_->setGeometry(130, 144, 290, 22);
    Rotulo(p, "lblNFVinculada_Chave", QStringLiteral("Chave de Acesso"), 10, 174);
    ovtChaveNFe_ = Edit(p, "ovtChaveNFe", 10, 190, 410, 44);
    Rotulo(p, "lblNFVinculada_SerieECF", QStringLiteral("Série ECF"), 10, 220);
    BoxSerieECF_ = new QComboBox(p);
    BoxSerieECF_->setObjectName(QStringLiteral("BoxSerieECF"));
    BoxSerieECF_->setGeometry(10, 236, 200, 22);
    Rotulo(p, "lblNFVinculada_COO", QStringLiteral("COO"), 220, 220);
    ovtCOORef_ = Edit(p, "ovtCOO", 220, 236, 70, 5);
    Rotulo(p, "lblNFVinculada_Teclas", QStringLiteral("[ ENTER - Confirma ]   [ ESC - Cancela ]"), 10, 272);
    QWidget* ordem[] = {ovtNotaRef_, ovtSerieRef_, BoxReferenciada_, ovtFornecedorRef_, ovtEmissaoRef_,
                        BoxModelo_,  ovtChaveNFe_, BoxSerieECF_,     ovtCOORef_};
    for (size_t i = 0; i + 1 < std::size(ordem); ++i) QWidget::setTabOrder(ordem[i], ordem[i + 1]);
    QObject::connect(BoxReferenciada_, &QComboBox::currentIndexChanged, &form_, [this] {
        if (!Ocupado()) BoxReferenciadaChange();
    });
    for (QComboBox* box : {BoxModelo_, BoxSerieECF_})
        QObject::connect(box, &QComboBox::currentIndexChanged, &form_, [this] {
            if (!Ocupado()) BoxModeloChange();
        });
    return p;
}

// Set-up of the page (FormShow, option 17); a failure reaches the guard of FormShow.
void TPaginaNFVinculada::Update_NFVinculada() {
    const TReg_DesdobraAux& entrada = estado_.Entrada;
    Carrega_Fundo_Form(&Form(), oviFundoNFVinculada_, 1, true);
    Form().setWindowTitle(QStringLiteral("Dados da Nota Referenciada"));
    const QString modo = entrada.Texto;
    const QString filtro = modo == QLatin1String("2")   ? QStringLiteral("59")
                           : modo == QLatin1String("1") ? QStringLiteral("1,33,55,65,59")
                                                        : QStringLiteral("1,55");
    QStringList modelos;
    QString status;
    TClass_ModelosNF(4).GetModelosNF_ByTipoDocumento({}, modelos, filtro, status);
    BoxModelo_->clear();
    BoxModelo_->addItems(modelos);
    BoxModelo_->setCurrentIndex(BoxModelo_->count() > 0 ? 0 : -1);
    BoxModeloChange();
    BoxReferenciadaChange();
}

void TPaginaNFVinculada::Update_SerieECF() {
    DesdobraAux::Guarda(&Form(), "Update_SerieECF", [this] {
        TClass_HomologacaoECF ecf(1);
        QString status;
        ecf.CarregaLista_MAPECF(status);
        for (int i = 0; i < ecf.Get_QtdeLista_MAPECF(); ++i) {
            TReg_MAPECF reg;
            ecf.Get_ItemLista_MAPECF(i, reg, status);
            BoxSerieECF_->addItem(reg.SerieECF);
        }
        BoxSerieECF_->setCurrentIndex(-1);
    });
}

// The presets of the modes: "1" and "2" a note of the own establishment; "2" also the coupon the
// caller chose, locked, with only its key to type.
void TPaginaNFVinculada::Preparar_NFVinculada() {
    const TReg_DesdobraAux& entrada = estado_.Entrada;
    primeiroNFV_ = ovtNotaRef_;
    const QString modo = entrada.Texto;
    if (modo == QLatin1String("1") || modo == QLatin1String("2")) {
        BoxReferenciada_->setCurrentIndex(1);
        BoxReferenciadaChange();
        BoxReferenciada_->setEnabled(false);
    }
    if (modo == QLatin1String("2")) {
        numeroCupomNFV_ = entrada.Campos[6];
        equipamentoCupomNFV_ = entrada.Campos[5];
        dataCupomNFV_ = entrada.Campos[3];
        ovtNotaRef_->setText(numeroCupomNFV_);
        ovtSerieRef_->setText(entrada.Campos[0]);
        ovtEmissaoRef_->setText(dataCupomNFV_);
        BoxModelo_->setCurrentIndex(BoxModelo_->count() > 0 ? 0 : -1);
        BoxModeloChange();
        BoxModelo_->setEnabled(false);
        for (QLineEdit* e : {ovtNotaRef_, ovtSerieRef_, static_cast<QLineEdit*>(ovtEmissaoRef_)})
            Habilita_Controle(e, true);
        primeiroNFV_ = ovtChaveNFe_;
    }
    primeiroNFV_->setFocus();
}

void TPaginaNFVinculada::BoxReferenciadaChange() {
    DesdobraAux::Guarda(&Form(), "BoxReferenciadaChange", [this] {
        const bool bloquear = BoxReferenciada_->currentIndex() != 0;
        Bloqueia_Controle(ovtFornecedorRef_, bloquear, QString(), QStringLiteral("NOCHANGE"));
        if (bloquear) ovtDFornecedorRef_->clear();
    });
}

void TPaginaNFVinculada::BoxModeloChange() {
    DesdobraAux::Guarda(&Form(), "BoxModeloChange", [this] {
        BoxModelo_->setToolTip(BoxModelo_->currentText());
        const QString codigo = BoxModelo_->currentIndex() < 0 ? QString() : BoxModelo_->currentText().left(2);
        const bool eletronica =
            codigo == QLatin1String("55") || codigo == QLatin1String("65") || codigo == QLatin1String("59");
        const bool impressora = codigo == QLatin1String("33");
        Bloqueia_Controle(ovtChaveNFe_, !eletronica, QString(), QStringLiteral("NOCHANGE"));
        BoxSerieECF_->setEnabled(impressora);
        Bloqueia_Controle(ovtCOORef_, !impressora, QString(), QStringLiteral("NOCHANGE"));
        ultimoNFV_ = editavelNFVinculada(ovtCOORef_)     ? static_cast<QWidget*>(ovtCOORef_)
                     : editavelNFVinculada(ovtChaveNFe_) ? static_cast<QWidget*>(ovtChaveNFe_)
                                                         : static_cast<QWidget*>(BoxModelo_);
    });
}

// Enter, Esc and the digit filter of the page's controls; true drops the key.
bool TPaginaNFVinculada::ovtFornecedorKeyPress(QWidget* w, QKeyEvent* ev) {
    if (enterNFVinculada(ev)) {
        if (w == ultimoNFV_) {
            estado_.Resposta.Confirmado = 1;
            PedeFechamento();
        } else if (w == ovtFornecedorRef_ && ovtFornecedorRef_->text().trimmed().toInt() != 0) {
            DesdobraAux::Guarda(&Form(), "ovtFornecedorKeyPress", [&] {
                const QString status = Busca_FornecedorReferenciado();
                if (!status.isEmpty())
                    Mensagem(0, status, 0, 0);
                else
                    ProximoControle(w, true);
            });
        } else {
            ProximoControle(w, true);
        }
        return true;
    }
    if (ev->key() == Qt::Key_Escape) {
        EscNaPagina(w, w == primeiroNFV_);
        return true;
    }
    if (w != ovtNotaRef_ && w != ovtFornecedorRef_) return false;
    const QString t = ev->text();
    const bool digito = t.size() == 1 && t.at(0).isDigit();
    const bool navegacao = t.isEmpty() || ev->key() == Qt::Key_Backspace || ev->key() == Qt::Key_Tab ||
                           ev->key() == Qt::Key_Backtab;
    return !digito && !navegacao;
}

// F2 on the supplier code: the suppliers' lookup; a chosen code is validated as if typed.
bool TPaginaNFVinculada::ovtFornecedorKeyDown(QWidget* w) {
    if (w == ovtCOORef_) return true;
    if (w != ovtFornecedorRef_ || ovtFornecedorRef_->isReadOnly()) return false;
    ConsultaF2(ovtFornecedorRef_, TipoConsulta::kFornecedores, QString());
    return true;
}

QString TPaginaNFVinculada::Busca_FornecedorReferenciado() {
    ovtDFornecedorRef_->clear();
    cnpjReferenciado_.clear();
    QString status = Status::kErroDefault;
    fornecedor_->Consultar(ovtFornecedorRef_->text().trimmed(), false, status);
    if (!status.isEmpty()) return status;
    TReg_CPACDF r;
    fornecedor_->Get_Registro(r);
    ovtDFornecedorRef_->setText(r.Razao);
    cnpjReferenciado_ = r.CNPJ;
    return QString();
}

// The confirmation check; the answer is written only when every check passes. "--ERRO DEFAULT"
// after a failure already reported keeps the dialog open without a further message.
QString TPaginaNFVinculada::Validate_NFVinculada() {
    QString status = Status::kErroDefault;
    DesdobraAux::Guarda(&Form(), "Validate_NFVinculada", [&] {
        const auto recusa = [&](const QString& texto, QWidget* foco) {
            status = texto;
            if (foco) foco->setFocus();
        };
        bool ok = false;
        const int nota = ovtNotaRef_->text().trimmed().toInt(&ok);
        if (!ok || nota <= 0)
            return recusa(QStringLiteral("Falta informar o número da nota fiscal."), ovtNotaRef_);
        if (ovtSerieRef_->text().trimmed().isEmpty())
            return recusa(QStringLiteral("Falta informar a série."), ovtSerieRef_);
        if (editavelNFVinculada(ovtFornecedorRef_)) {
            const QString falha = Valida_FornecedorReferenciado();
            if (!falha.isEmpty()) return recusa(falha, ovtFornecedorRef_);
        }
        const QString falhaData = Valida_EmissaoReferenciada();
        if (!falhaData.isEmpty()) return recusa(falhaData, ovtEmissaoRef_);
        if (BoxModelo_->currentIndex() < 0)
            return recusa(QStringLiteral("Falta informar o modelo da nota."), BoxModelo_);
        if (editavelNFVinculada(ovtChaveNFe_)) {
            const QString falha = Valida_ChaveReferenciada(nota);
            if (!falha.isEmpty())
                return recusa(falha, falha.startsWith(QLatin1String("Falta")) ? ovtChaveNFe_ : nullptr);
        }
        if (BoxSerieECF_->isEnabled() && BoxSerieECF_->currentIndex() < 0)
            return recusa(QStringLiteral("Falta informar a série da ECF."), BoxSerieECF_);
        if (editavelNFVinculada(ovtCOORef_) && ovtCOORef_->text().trimmed().toInt() <= 0)
            return recusa(QStringLiteral("Falta informar o COO."), ovtCOORef_);
        TReg_DesdobraAux& r = estado_.Resposta;
        r.Texto = ovtNotaRef_->text();
        r.Campos[0] = ovtSerieRef_->text();
        r.Campos[1] = BoxModelo_->currentText();
        r.Campos[2] = ovtFornecedorRef_->text();
        r.Campos[3] = ovtEmissaoRef_->text();
        r.Campos[4] = editavelNFVinculada(ovtChaveNFe_) ? ovtChaveNFe_->text() : QString();
        r.Campos[5] = BoxSerieECF_->currentIndex() < 0 ? QString() : BoxSerieECF_->currentText();
        r.Campos[6] = ovtCOORef_->text();
        status.clear();
    });
    return status;
}

// The supplier of an editable code: typed, found and with a valid CNPJ; "" passes.
QString TPaginaNFVinculada::Valida_FornecedorReferenciado() {
    const int codigo = ovtFornecedorRef_->text().trimmed().toInt();
    if (codigo == 0) return QStringLiteral("Falta informar o fornecedor.");
    const QString status = Busca_FornecedorReferenciado();
    if (!status.isEmpty()) return status;
    if (codigo > 0 && !TClass_CNPJ_CPF::Valida_CNPJ(cnpjReferenciado_))
        return QStringLiteral("O CNPJ do fornecedor: ") + ovtDFornecedorRef_->text() +
               QStringLiteral(", não parece estar correto.");
    return QString();
}

QString TPaginaNFVinculada::Valida_EmissaoReferenciada() {
    const QString texto = ovtEmissaoRef_->text().trimmed();
    if (texto.isEmpty() || texto == QLatin1String("/  /"))
        return QStringLiteral("Falta informar a data de emissão.");
    const QDate data = DateUtil::dataDeTexto(texto);
    if (!data.isValid()) return QStringLiteral("A data de emissão informada está inválida.");
    if (QDateTime(data, QTime(0, 0)) > estado_.DataHoraServidor)
        return QStringLiteral("A %1 informada não pode ser maior que a data atual.")
            .arg(QStringLiteral("data de emissão"));
    return QString();
}

// The key against the note typed: its check digit, the issuer's CNPJ, year and month, and by
// model the coupon's equipment and number or the note's series and number; "" passes.
QString TPaginaNFVinculada::Valida_ChaveReferenciada(int nota) {
    const QString chave = ovtChaveNFe_->text();
    if (chave.trimmed().isEmpty())
        return QStringLiteral("Falta informar %1").arg(QStringLiteral("Chave Nota Eletrônica"));
    if (!Valida_ChaveNFe(QStringLiteral("NFe") + chave) || chave.size() != 44) return kChaveInvalida;
    const QString cnpj = Apenas_Numeros(BoxReferenciada_->currentIndex() == 0
                                            ? cnpjDoFornecedorLido()
                                            : ParametrosHost::Texto(ParametroHost::CNPJFilial));
    TReg_ModeloNF modelo;
    TClass_ModelosNF(4).DecodeInfoModeloNF(BoxModelo_->currentText(), modelo);
    const QString data = ovtEmissaoRef_->text();
    const bool periodo = trechoChave(chave, 7, 20) == cnpj && trechoChave(chave, 3, 4) == data.mid(8, 2) &&
                         trechoChave(chave, 5, 6) == data.mid(3, 2);
    if (modelo.TipoDocumento != TTipoDocumentoNF::Tipo10) {
        const bool numero = trechoChave(chave, 23, 25) == Alinha_Str(ovtSerieRef_->text(), 3, false) &&
                            trechoChave(chave, 26, 34) == Alinha_Str(ovtNotaRef_->text(), 9, false);
        return numero && periodo ? QString() : kChaveInvalida;
    }
    if (estado_.Entrada.Texto == QLatin1String("2")) {
        bool ok = false;
        const int lida = ovtNotaRef_->text().trimmed().toInt(&ok);
        if ((ok ? lida : -1) != numeroCupomNFV_.trimmed().toInt())
            return QStringLiteral(
                "O número da nota não corresponde com o selecionado para a emissão de nota avulsa.");
        if (DateUtil::dataDeTexto(data) != DateUtil::dataDeTexto(dataCupomNFV_))
            return QStringLiteral(
                "A data de emissão não corresponde com a data da nota seleciona para geração da nota "
                "avulsa.");
        if (trechoChave(chave, 23, 31).toLongLong() != equipamentoCupomNFV_.trimmed().toLongLong())
            return QStringLiteral(
                "O número do equipamento S@T na chave do CF-e não corresponde com o "
                "selecionado para a emissão de nota avulsa.");
    }
    const bool cupom = periodo && trechoChave(chave, 21, 22) == QLatin1String("59") &&
                       trechoChave(chave, 32, 37).toInt() == nota;
    return cupom ? QString() : QStringLiteral("A chave do Cupom Fiscal Eletrônico informado está inválido.");
}

// The CNPJ of the supplier record the supplier master holds from its last lookup.
QString TPaginaNFVinculada::cnpjDoFornecedorLido() const {
    TReg_CPACDF r;
    fornecedor_->Get_Registro(r);
    return r.CNPJ;
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaNFVinculada(TfDesdobraAux& form) {
    return std::make_unique<TPaginaNFVinculada>(form);
}
