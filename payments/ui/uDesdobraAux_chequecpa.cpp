// The cheque-posting page of the complementary-information dialog (option 14): a cheque posted to
// one of the branch's bank accounts, with its document number, good-for date and value.

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "controls/ui/CurrencyEdit.h"
#include "controls/ui/DateEdit.h"
#include "controls/ui/UtilDLL_Janelas.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilConsulta.h"
#include "framework/UtilDLL_Mensagem.h"
#include "masterdata/uClass_Banco.h"
#include "masterdata/uClass_ContaBancaria.h"
#include "payments/uTeleEntrega.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"
#include "platform/codec/Win1252.h"

namespace {
QDate Data(const QString& texto) {
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}
}  // namespace

namespace {
// Option 14: a cheque posted to one of the branch's bank accounts.
class TPaginaChequeCPA : public TPaginaDesdobraAux {
public:
    explicit TPaginaChequeCPA(TfDesdobraAux& form)
        : TPaginaDesdobraAux(form),
          banco_(std::make_unique<TClass_Banco>(3)),
          contaBancaria_(std::make_unique<TClass_ContaBancaria>(3)) {}
    void Atualizar(int) override { Update_ChequeCPA(); }
    QString Validar(int) override { return Valida_ChequeCPA(); }
    bool TeclaF2(QWidget* w) override { return ChequeCPA_KeyDown(w); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override { return ChequeCPA_KeyPress(w, ev); }

private:
    QWidget* Montar() override { return MontaChequeCPA(); }
    QWidget* MontaChequeCPA();
    void Update_ChequeCPA();
    QString Busca_ContaCPA();
    bool ChequeCPA_KeyPress(QWidget* w, QKeyEvent* ev);
    bool ChequeCPA_KeyDown(QWidget* w);
    QString Valida_ChequeCPA();

    QLabel *oviChequeCPA_ = nullptr, *lblCPA_VlrInformado_ = nullptr, *lblCPA_VlrFalta_ = nullptr;
    QLineEdit *ovtCPA_Conta_ = nullptr, *ovtCPA_DConta_ = nullptr, *ovtCPA_Banco_ = nullptr,
              *ovtCPA_DBanco_ = nullptr, *ovtCPA_Documento_ = nullptr;
    TDateEdit* ovtCPA_BomPara_ = nullptr;
    TCurrencyEdit* ovtCPA_Valor_ = nullptr;
    std::unique_ptr<TClass_Banco> banco_;
    std::unique_ptr<TClass_ContaBancaria> contaBancaria_;
};
}  // namespace

QWidget* TPaginaChequeCPA::MontaChequeCPA() {
    using DesdobraAux::Edit;
    using DesdobraAux::Rotulo;
    auto* p = new QWidget;
    oviChequeCPA_ = DesdobraAux::Fundo(p, "oviChequeCPA");
    DesdobraAux::Titulo(p, "lblCPA_Titulo", QStringLiteral("Lançamento de cheque em conta corrente"));
    Rotulo(p, "lblCPA_Conta", QStringLiteral("Conta"), 20, 44);
    ovtCPA_Conta_ = Edit(p, "ovtCPA_Conta", 20, 62, 150, 20);
    ovtCPA_DConta_ = Edit(p, "ovtCPA_DConta", 176, 62, 360, 0);
    Rotulo(p, "lblCPA_Banco", QStringLiteral("Banco"), 20, 94);
    ovtCPA_Banco_ = Edit(p, "ovtCPA_Banco", 20, 112, 50, 3);
    ovtCPA_DBanco_ = Edit(p, "ovtCPA_DBanco", 76, 112, 360, 0);
    DesdobraAux::SoExibe({ovtCPA_DConta_, ovtCPA_DBanco_});
    Rotulo(p, "lblCPA_Documento", QStringLiteral("Documento"), 20, 144);
    ovtCPA_Documento_ = Edit(p, "ovtCPA_Documento", 20, 162, 90, 7);
    Rotulo(p, "lblCPA_BomPara", QStringLiteral("Bom Para"), 130, 144);
    ovtCPA_BomPara_ = DesdobraAux::EditData(p, "ovtCPA_BomPara", 130, 162, 110);
    Rotulo(p, "lblCPA_Valor", QStringLiteral("Valor"), 260, 144);
    ovtCPA_Valor_ = DesdobraAux::Moeda(p, "ovtCPA_Valor", 260, 162, 130, 2);
    ovtCPA_Valor_->SetDisplayFormat(QStringLiteral(",0.00;,0.00"));
    ovtCPA_Valor_->SetMaxValue(Currency::parse(u"99999999.99").value_or(Currency()));
    Rotulo(p, "lblCPA_Informado", QStringLiteral("Informado:"), 20, 206);
    lblCPA_VlrInformado_ = Rotulo(p, "lblCPA_VlrInformado", QString(), 110, 206);
    Rotulo(p, "lblCPA_Falta", QStringLiteral("Falta:"), 20, 230);
    lblCPA_VlrFalta_ = Rotulo(p, "lblCPA_VlrFalta", QString(), 110, 230);
    for (QLabel* l : {lblCPA_VlrInformado_, lblCPA_VlrFalta_}) {
        l->setFixedWidth(100);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    DesdobraAux::OrdemTab({ovtCPA_Conta_, ovtCPA_Banco_, ovtCPA_Documento_, ovtCPA_BomPara_, ovtCPA_Valor_});
    return p;
}

void TPaginaChequeCPA::Update_ChequeCPA() {
    const TReg_DesdobraAux& e = estado_.Entrada;
    Carrega_Fundo_Form(&Form(), oviChequeCPA_, 1, true);
    oviChequeCPA_->lower();
    ovtCPA_Conta_->setText(e.Campos[0]);
    ovtCPA_Banco_->setText(e.Campos[1]);
    ovtCPA_Documento_->setText(e.Campos[2]);
    ovtCPA_BomPara_->setText(e.Campos[3]);
    ovtCPA_Valor_->SetValue(e.Valor);
    lblCPA_VlrInformado_->setText(e.Campos[4]);
    lblCPA_VlrFalta_->setText(e.Campos[5]);
    Busca_ContaCPA();
    ovtCPA_Conta_->setFocus();
}

QString TPaginaChequeCPA::Busca_ContaCPA() {
    ovtCPA_DConta_->clear();
    ovtCPA_DBanco_->clear();
    const QString conta = ovtCPA_Conta_->text().trimmed(), banco = ovtCPA_Banco_->text().trimmed();
    if (conta.isEmpty() || banco.isEmpty()) return QStringLiteral("Informe a Conta Corrente de lançamento");
    QString status;
    contaBancaria_->Consultar({ParametrosHost::FilialLogada(), conta, banco}, true, false, status);
    if (status == Status::kEof) return QStringLiteral("A Conta Corrente informada não foi localizada");
    if (!status.isEmpty()) return status;
    TReg_SCBCTA cta;
    contaBancaria_->Get_Registro(cta);
    if (cta.Situacao != 0) return QStringLiteral("A conta-corrente informada está INATIVA");
    // A missing or inactive bank offers its registration; any other refusal is told there. Either
    // way the lookup has not found the account's bank.
    if (!banco_->bancoAtivo(estado_.Parametros, banco, true)) return QStringLiteral("--");
    TReg_SCBCAD b;
    banco_->Get_Registro(b);
    ovtCPA_DConta_->setText(cta.Nome);
    ovtCPA_DBanco_->setText(b.Nome);
    return QString();
}

bool TPaginaChequeCPA::ChequeCPA_KeyPress(QWidget* w, QKeyEvent* ev) {
    if (!pagina_->isAncestorOf(w)) return false;
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
        if (w == ovtCPA_Valor_) {
            estado_.Resposta.Confirmado = 1;
            PedeFechamento();
        } else if (w == ovtCPA_Banco_) {
            QString status;
            DesdobraAux::Guarda(&Form(), "Busca_ContaCPA", [&] { status = Busca_ContaCPA(); });
            if (status.isEmpty())
                ProximoControle(w, true);
            else if (status != QLatin1String("--"))
                Mensagem(0, status, 0, 0);
        } else {
            ProximoControle(w, true);
        }
        return true;
    }
    if (ev->key() == Qt::Key_Escape) {
        EscNaPagina(w, w == ovtCPA_Conta_);
        return true;
    }
    if (ev->text().isEmpty() || (w != ovtCPA_Banco_ && w != ovtCPA_Documento_)) return false;
    return !TeleEntrega::TeclaAceita(TeleEntrega::Filtro::SoDigitos, static_cast<QLineEdit*>(w)->text(),
                                     ev->text().at(0));
}

bool TPaginaChequeCPA::ChequeCPA_KeyDown(QWidget* w) {
    if (w != ovtCPA_Conta_) return false;
    TReg_EntradaConsultaPadrao entrada;
    Init_RetornoConsultaPadrao(entrada);
    entrada.modo = 1;
    TReg_RetornoConsultaPadrao retorno;
    Criar_Consulta_Geral(TipoConsulta::kContasBancarias, entrada, estado_.Parametros, QString(), QString(), 0,
                         retorno);
    const QString conta = CodigoConsulta(retorno);
    if (conta.isEmpty()) return true;
    ovtCPA_Conta_->setText(conta);
    ovtCPA_Banco_->setText(DescricaoConsulta(retorno).trimmed());
    DesdobraAux::Guarda(&Form(), "Busca_ContaCPA", [&] { Busca_ContaCPA(); });
    ovtCPA_Documento_->setFocus();
    return true;
}

QString TPaginaChequeCPA::Valida_ChequeCPA() {
    auto recusa = [](QWidget* campo, const QString& texto) {
        campo->setFocus();
        return texto;
    };
    const QString conta = Busca_ContaCPA();
    if (conta == QLatin1String("--")) return recusa(ovtCPA_Conta_, QStringLiteral("--ERRO DEFAULT"));
    if (!conta.isEmpty()) return recusa(ovtCPA_Conta_, conta);
    if (ovtCPA_Documento_->text().trimmed().isEmpty())
        return recusa(ovtCPA_Documento_, QStringLiteral("Informe o documento deste lançamento"));
    const TReg_DesdobraAux& e = estado_.Entrada;
    const QString bomPara = ovtCPA_BomPara_->text().trimmed();
    const QDate data = Data(bomPara);
    const bool vazia = bomPara.isEmpty();
    if (!e.Campos[3].trimmed().isEmpty()) {
        const QDate minima = Data(e.Campos[3]);
        if (!minima.isValid()) return QStringLiteral("'%1' não é uma data válida").arg(e.Campos[3]);
        if (!data.isValid() || data < minima)
            return recusa(ovtCPA_BomPara_,
                          QStringLiteral("A data de pagamento está inválida ou menor que a data de pagamento "
                                         "informada"));
    }
    if (!vazia && !data.isValid())
        return recusa(ovtCPA_BomPara_, QStringLiteral("A data do cheque está inválida"));
    if (ovtCPA_Valor_->Value() <= Currency())
        return recusa(ovtCPA_Valor_, QStringLiteral("O valor informado é inválido"));
    TReg_DesdobraAux& r = estado_.Resposta;
    TReg_SCBCTA cta;
    contaBancaria_->Get_Registro(cta);
    r.Campos[0] = cta.Chave.Conta;  // the account as registered, whatever the case typed
    r.Campos[1] = ovtCPA_Banco_->text().trimmed();
    r.Campos[2] = ovtCPA_Documento_->text().trimmed();
    r.Campos[3] = vazia ? QString() : bomPara;
    r.Valor = ovtCPA_Valor_->Value();
    return QString();
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaChequeCPA(TfDesdobraAux& form) {
    return std::make_unique<TPaginaChequeCPA>(form);
}
