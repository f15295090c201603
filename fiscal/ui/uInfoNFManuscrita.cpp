#include "fiscal/ui/uInfoNFManuscrita.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/DateEdit.h"
#include "controls/ui/MMButton.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "controls/ui/UtilForm.h"
#include "fiscal/RegrasNFManuscrita.h"
#include "fiscal/uClass_ConsolidacaoFiscal.h"
#include "framework/PoliticaCaixas.h"
#include "framework/UtilDLL_Mensagem.h"
#include "masterdata/uClass_Lote_Contabil.h"
#include "platform/host/dk_cmyf.h"

namespace {

const QColor kAmareloNFManuscrita(255, 255, 176);

QLabel* rotuloNFManuscrita(QWidget* pai, const QString& texto, int x, int y) {
    auto* l = new QLabel(texto, pai);
    l->setGeometry(x, y, 90, 16);
    return l;
}

QLineEdit* fixoNFManuscrita(QWidget* pai, const QString& nome, int x, int largura) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setGeometry(x, 62, largura, 21);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

}  // namespace

TFInfoNFManuscrita::TFInfoNFManuscrita(const TReg_EntradaNFManuscrita& entrada, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), entrada_(entrada) {
    setObjectName(QStringLiteral("FInfoNFManuscrita"));
    setWindowTitle(QStringLiteral("Nota Fiscal Manuscrita"));
    setFixedSize(369, 170);
    oviFundo = new QLabel(this);
    oviFundo->setObjectName(QStringLiteral("oviFundo"));
    oviFundo->setGeometry(rect());
    Label6 = new QLabel(
        QStringLiteral("Informe os dados abaixo para finalizar o lançamento da \nNF Manuscrita:"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(10, 8, 350, 32);
    rotuloNFManuscrita(this, QStringLiteral("Modelo"), 10, 45);
    rotuloNFManuscrita(this, QStringLiteral("Série"), 145, 45);
    rotuloNFManuscrita(this, QStringLiteral("Número"), 190, 45);
    rotuloNFManuscrita(this, QStringLiteral("Data Emissão"), 265, 45);
    ovtModeloNF = fixoNFManuscrita(this, QStringLiteral("ovtModeloNF"), 10, 130);
    ovtSerieNF = fixoNFManuscrita(this, QStringLiteral("ovtSerieNF"), 145, 40);
    ovtNumeroNF = new TCurrencyEdit(this);
    ovtNumeroNF->setObjectName(QStringLiteral("ovtNumeroNF"));
    ovtNumeroNF->SetDecimalPlaces(0);
    ovtNumeroNF->SetDisplayFormat(QStringLiteral("0"));
    ovtNumeroNF->setMaxLength(8);
    ovtNumeroNF->setGeometry(190, 62, 70, 21);
    ovtEmissaoNF = new TDateEdit(this);
    ovtEmissaoNF->setObjectName(QStringLiteral("ovtEmissaoNF"));
    ovtEmissaoNF->setMaxLength(10);
    ovtEmissaoNF->setGeometry(265, 62, 97, 21);
    ovbOK = new TMMButton(this);
    ovbOK->setObjectName(QStringLiteral("ovbOK"));
    ovbOK->SetMMButtonType(btOK_O);
    ovbOK->SetCaption(QStringLiteral("&OK"));
    ovbOK->setGeometry(186, 130, 81, 25);
    ovbFechar = new TMMButton(this);
    ovbFechar->setObjectName(QStringLiteral("ovbFechar"));
    ovbFechar->SetMMButtonType(btFechar_F);
    ovbFechar->SetCaption(QStringLiteral("&Fechar"));
    ovbFechar->setGeometry(274, 130, 81, 25);
    connect(ovbOK, &TMMButton::OnClick, this, &TFInfoNFManuscrita::ovbOKClick);
    connect(ovbFechar, &TMMButton::OnClick, this, &TFInfoNFManuscrita::ovbFecharClick);
    connect(ovtEmissaoNF, &QLineEdit::textChanged, this, [this] { armadoData_ = false; });
    setTabOrder(ovtNumeroNF, ovtEmissaoNF);
    for (QWidget* campo : {static_cast<QWidget*>(ovtNumeroNF), static_cast<QWidget*>(ovtEmissaoNF)})
        campo->installEventFilter(this);
    FormShow();
}

TFInfoNFManuscrita::~TFInfoNFManuscrita() = default;

void TFInfoNFManuscrita::FormShow() {
    Bloqueia_Entrada(false);
    Carrega_Fundo_Form(this, oviFundo, 1, true);
    oviFundo->lower();
    ovtModeloNF->setText(entrada_.Modelo);
    ovtSerieNF->setText(entrada_.Serie);
    ovtNumeroNF->setText(QString::number(entrada_.Numero));
    ovtEmissaoNF->setText(entrada_.Emissao.date().toString(QStringLiteral("dd/MM/yyyy")));
    armadoData_ = false;
    ovtNumeroNF->setFocus();
}

TConsultasNFManuscrita TFInfoNFManuscrita::Consultas() {
    const int filial = entrada_.Parametros.filial;
    TConsultasNFManuscrita c;
    c.DataConsolidada = [filial](QDate data) {
        QString status;
        TClass_ConsolidacaoFiscal(4).DataConsolidada(filial, QStringLiteral("InfoNFManuscrita"), data,
                                                     status);
        return status;
    };
    c.AgoraServidor = [filial] { return H_D_S(1, filial, 0); };
    c.ConsultarLote = [filial](QDate data) {
        TReg_FiltroLote filtro;
        filtro.Data = QDateTime(data, QTime(0, 0));
        QString status;
        TClass_Lote_Contabil(3).Consultar_Lote(filial, filtro, status);
        return status;
    };
    c.ConfirmarDataAntiga = [] {
        return Pergunta(
                   QStringLiteral("Foi informada uma data de emissão inferior a 30 dias retroativos. Esta "
                                  "data está correta?"),
                   QStringLiteral("Data antiga"), false) == 'S';
    };
    return c;
}

void TFInfoNFManuscrita::ovbOKClick() {
    try {
        const TVerificacaoNFManuscrita v =
            RegrasNFManuscrita::Verificar(ovtNumeroNF->text(), ovtEmissaoNF->text(), Consultas());
        if (!v.Aceita) {
            if (!v.Mensagem.isEmpty()) Mensagem(0, v.Mensagem, 0, 0);
            Foca_Controle(v.Campo == TCampoNFManuscrita::Numero ? static_cast<QWidget*>(ovtNumeroNF)
                                                                : static_cast<QWidget*>(ovtEmissaoNF));
            return;
        }
        retorno_.Confirmado = 1;
        retorno_.Numero = v.Numero;
        retorno_.Emissao = QDateTime(v.Emissao, QTime(0, 0));
        accept();
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("ovbOKClick"), e);
    }
}

void TFInfoNFManuscrita::ovbFecharClick() {
    retorno_ = TReg_RetornoNFManuscrita{};
    reject();
}

void TFInfoNFManuscrita::keyPressEvent(QKeyEvent* ev) {
    if (ev->modifiers() == Qt::AltModifier && ev->key() == Qt::Key_O) return ovbOKClick();
    if (ev->modifiers() == Qt::AltModifier && ev->key() == Qt::Key_F) return ovbFecharClick();
    // Esc and Enter belong to the fields; the dialog's own default buttons do not exist here.
    if (ev->key() == Qt::Key_Escape || ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(ev);
}

// Enter goes forward and, on the date, arms then confirms; Esc goes back and, on the number,
// closes.
bool TFInfoNFManuscrita::teclaCampo(QWidget* campo, int tecla) {
    const bool data = campo == ovtEmissaoNF;
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        if (!data) {
            Foca_Controle(ovtEmissaoNF);
        } else if (!armadoData_) {
            armadoData_ = true;
        } else {
            ovbOKClick();
        }
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        if (data)
            Foca_Controle(ovtNumeroNF);
        else
            ovbFecharClick();
        return true;
    }
    return false;
}

bool TFInfoNFManuscrita::eventFilter(QObject* obj, QEvent* ev) {
    auto* campo = qobject_cast<QLineEdit*>(obj);
    if (!campo) return QDialog::eventFilter(obj, ev);
    if (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut) {
        QPalette p = campo->palette();
        p.setColor(QPalette::Base, ev->type() == QEvent::FocusIn && !campo->isReadOnly()
                                       ? kAmareloNFManuscrita
                                       : QApplication::palette().color(QPalette::Base));
        campo->setPalette(p);
        return QDialog::eventFilter(obj, ev);
    }
    if (ev->type() != QEvent::KeyPress) return QDialog::eventFilter(obj, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->modifiers() == Qt::AltModifier && (k->key() == Qt::Key_O || k->key() == Qt::Key_F)) {
        keyPressEvent(k);
        return true;
    }
    return teclaCampo(campo, k->key()) || QDialog::eventFilter(obj, ev);
}

void Criar_InfoNFManuscrita(const TReg_EntradaNFManuscrita& entrada, TReg_RetornoNFManuscrita& retorno) {
    retorno = TReg_RetornoNFManuscrita{};
    // Nobody is there to type the paper note's data: the default answer, not confirmed, as for a box.
    if (PoliticaCaixas::ModoAtual() == PoliticaCaixas::Modo::Desassistido) {
        AddLogFile(QStringLiteral("FORMULARIO SEM USUARIO Nota Fiscal Manuscrita -> não confirmado"),
                   QStringLiteral("FInfoNFManuscrita"), QStringLiteral("Criar_InfoNFManuscrita"));
        return;
    }
    try {
        TFInfoNFManuscrita form(entrada, QApplication::activeWindow());
        form.exec();
        retorno = form.Retorno();
    } catch (const std::exception& e) {
        retorno = TReg_RetornoNFManuscrita{};
        Mostra_Erro(QStringLiteral("FInfoNFManuscrita"), QString::fromUtf8(e.what()),
                    QStringLiteral("Criar_InfoNFManuscrita"), e);
    }
}

bool Digitar_NFManuscrita(const TReg_ParametrosModulo& parametros, const QString& modelo,
                          const QString& serie, std::int32_t& numero, QDateTime& emissao) {
    TReg_EntradaNFManuscrita entrada;
    entrada.Parametros = parametros;
    entrada.Modelo = modelo;
    entrada.Serie = serie;
    entrada.Numero = numero;
    entrada.Emissao = emissao;
    TReg_RetornoNFManuscrita retorno;
    Criar_InfoNFManuscrita(entrada, retorno);
    if (retorno.Confirmado != 1) return false;
    numero = retorno.Numero;
    emissao = retorno.Emissao;
    return true;
}
