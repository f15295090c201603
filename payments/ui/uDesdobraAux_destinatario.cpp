// The recipient page of the complementary-information dialog (option 31): the consumer's document,
// name, telephone, address, city and neighbourhood; the caller's bit mask says which of them the
// operator may change, F4 answers what the page shows.

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "controls/ui/UtilDLL_Janelas.h"
#include "controls/ui/UtilForm.h"
#include "framework/UtilConsulta.h"
#include "framework/UtilDLL_Mensagem.h"
#include "framework/UtilDLL_Texto.h"
#include "masterdata/uClass_Bairro.h"
#include "masterdata/uClass_CNPJ_CPF.h"
#include "masterdata/uClass_Cidade.h"
#include "payments/uTeleEntrega.h"
#include "payments/ui/uDesdobraAux.h"
#include "payments/ui/uDesdobraAux_p.h"

namespace {

// Edit-mask bits of the caller.
enum BitDestinatario { kDocumento = 1, kNome = 2, kTelefone = 4, kEndereco = 8, kCidade = 16, kBairro = 32 };

// A code typed as a number; 0 for anything else.
int Numero(const QLineEdit* e) {
    return e->text().trimmed().toInt();
}

}  // namespace

namespace {
// Option 31: the recipient of a note, its fields editable by the caller's bit mask.
class TPaginaDestinatario : public TPaginaDesdobraAux {
public:
    explicit TPaginaDestinatario(TfDesdobraAux& form) : TPaginaDesdobraAux(form) {
        cidade_ = std::make_unique<TClass_Cidade>(2);
        bairro_ = std::make_unique<TClass_Bairro>(3);
    }
    void Atualizar(int) override { Update_Destinatario(); }
    QString Validar(int) override { return Valida_Destinatario(); }
    std::optional<QString> ValidarF4(int) override { return Valida_Destinatario(); }
    bool Tecla(QWidget* w, QKeyEvent* ev) override { return DestinatarioKeyPress(w, ev); }
    bool TeclaF2(QWidget* w) override {
        if (w == ovtDestinatarioCodCidade_)
            ConsultaF2(ovtDestinatarioCodCidade_, TipoConsulta::kCidades, QString());
        else if (w == ovtDestinatarioCodBairro_)
            ConsultaBairroF2(ovtDestinatarioCodBairro_, ovtDestinatarioCodCidade_);
        else
            return false;
        return true;
    }

private:
    QWidget* Montar() override { return MontaDestinatario(); }
    QWidget* MontaDestinatario();
    void Update_Destinatario();
    void Mostra_CidadeBairroDestinatario();
    void Atualiza_MascaraDestinatario();
    bool Valida_CamposDestinatario(QWidget* sender);
    bool DestinatarioKeyPress(QWidget* w, QKeyEvent* ev);
    QString Valida_Destinatario();

    // its first field (none when every field is locked)
    QLabel* oviDestinatario_ = nullptr;
    QCheckBox *chDestinatarioPFisica_ = nullptr, *chDestinatarioPJuridica_ = nullptr;
    QLineEdit *ovtDestinatarioCNPJCPF_ = nullptr, *ovtDestinatarioNome_ = nullptr,
              *ovtDestinatarioTelefone_ = nullptr, *ovtDestinatarioEndereco_ = nullptr,
              *ovtDestinatarioNumero_ = nullptr, *ovtDestinatarioCodCidade_ = nullptr,
              *ovtDestinatarioCidade_ = nullptr, *ovtDestinatarioUF_ = nullptr,
              *ovtDestinatarioCodIBGE_ = nullptr, *ovtDestinatarioCodBairro_ = nullptr,
              *ovtDestinatarioBairro_ = nullptr;
    QWidget* primeiroDestinatario_ = nullptr;
    std::unique_ptr<TClass_Cidade> cidade_;
    std::unique_ptr<TClass_Bairro> bairro_;
};
}  // namespace

QWidget* TPaginaDestinatario::MontaDestinatario() {
    using DesdobraAux::Edit;
    using DesdobraAux::Rotulo;
    auto* p = new QWidget;
    oviDestinatario_ = DesdobraAux::Fundo(p, "oviDestinatario");
    DesdobraAux::Titulo(p, "lblDestinatario_Titulo", QStringLiteral("Informe o CPF ou CNPJ do consumidor"));
    chDestinatarioPFisica_ = new QCheckBox(QStringLiteral("Pessoa &Física (CPF)"), p);
    chDestinatarioPFisica_->setObjectName(QStringLiteral("chDestinatarioPFisica"));
    chDestinatarioPFisica_->setGeometry(20, 36, 200, 22);
    chDestinatarioPJuridica_ = new QCheckBox(QStringLiteral("Pessoa &Jurídica (CNPJ)"), p);
    chDestinatarioPJuridica_->setObjectName(QStringLiteral("chDestinatarioPJuridica"));
    chDestinatarioPJuridica_->setGeometry(230, 36, 220, 22);
    for (QCheckBox* c : {chDestinatarioPFisica_, chDestinatarioPJuridica_}) {
        QCheckBox* outro = c == chDestinatarioPFisica_ ? chDestinatarioPJuridica_ : chDestinatarioPFisica_;
        QObject::connect(c, &QCheckBox::clicked, &form_, [this, c, outro] {
            if (!c->isEnabled()) return;
            outro->setChecked(!c->isChecked());
            Atualiza_MascaraDestinatario();
        });
    }
    ovtDestinatarioCNPJCPF_ = Edit(p, "ovtDestinatarioCNPJCPF", 20, 62, 200, 0);
    Rotulo(p, "lblDestinatarioNome", QStringLiteral("Nome"), 20, 92);
    ovtDestinatarioNome_ = Edit(p, "ovtDestinatarioNome", 20, 110, 380, 40);
    Rotulo(p, "lblDestinatarioTelefone", QStringLiteral("Telefone"), 410, 92);
    ovtDestinatarioTelefone_ = Edit(p, "ovtDestinatarioTelefone", 410, 110, 130, 14);
    auto* endereco = Rotulo(p, "lblDestinatarioEndereco_Titulo",
                            QStringLiteral("Informe o Endereço do consumidor"), 20, 144);
    QFont f = endereco->font();
    f.setBold(true);
    endereco->setFont(f);
    endereco->adjustSize();
    Rotulo(p, "lblDestinatarioEndereco", QStringLiteral("Endereço"), 20, 166);
    ovtDestinatarioEndereco_ = Edit(p, "ovtDestinatarioEndereco", 20, 184, 380, 40);
    ovtDestinatarioNumero_ = Edit(p, "ovtDestinatarioNumero", 410, 184, 70, 6);
    Rotulo(p, "lblDestinatarioCidade", QStringLiteral("Cidade"), 20, 214);
    ovtDestinatarioCodCidade_ = Edit(p, "ovtDestinatarioCodCidade", 20, 232, 70, 6);
    ovtDestinatarioCidade_ = Edit(p, "ovtDestinatarioCidade", 96, 232, 260, 0);
    ovtDestinatarioUF_ = Edit(p, "ovtDestinatarioUF", 362, 232, 38, 0);
    Rotulo(p, "lblDestinatarioIBGE", QStringLiteral("Cód. IBGE"), 410, 214);
    ovtDestinatarioCodIBGE_ = Edit(p, "ovtDestinatarioCodIBGE", 410, 232, 100, 0);
    Rotulo(p, "lblDestinatarioBairro", QStringLiteral("Bairro"), 20, 262);
    ovtDestinatarioCodBairro_ = Edit(p, "ovtDestinatarioCodBairro", 20, 280, 70, 6);
    ovtDestinatarioBairro_ = Edit(p, "ovtDestinatarioBairro", 96, 280, 304, 0);
    DesdobraAux::SoExibe(
        {ovtDestinatarioCidade_, ovtDestinatarioUF_, ovtDestinatarioCodIBGE_, ovtDestinatarioBairro_});
    Rotulo(p, "lblDestinatarioF4", QStringLiteral("[ F4 - Finaliza ]"), 20, 320);
    QObject::connect(ovtDestinatarioNumero_, &QLineEdit::textChanged, &form_,
                     [this] { estado_.Resposta.AlterouEntrega = 1; });
    DesdobraAux::OrdemTab({chDestinatarioPFisica_, chDestinatarioPJuridica_, ovtDestinatarioCNPJCPF_,
                           ovtDestinatarioNome_, ovtDestinatarioTelefone_, ovtDestinatarioEndereco_,
                           ovtDestinatarioNumero_, ovtDestinatarioCodCidade_, ovtDestinatarioCodBairro_});
    return p;
}

void TPaginaDestinatario::Update_Destinatario() {
    const TReg_DesdobraAux& e = estado_.Entrada;
    QString passo = QStringLiteral("1");
    try {
        Form().setWindowTitle(QStringLiteral("Informações Sobre Tele-Entrega"));
        Carrega_Fundo_Form(&Form(), oviDestinatario_, 1, true);
        oviDestinatario_->lower();
        primeiroDestinatario_ = nullptr;
        passo = QStringLiteral("2");
        const int mascara = e.Campos[0].trimmed().toInt();
        // Locks the field unless its bit is set; the first field the operator may use starts the page.
        auto libera = [&](QWidget* w, int bits) {
            const bool livre = (mascara & bits) != 0;
            if (qobject_cast<QCheckBox*>(w))
                w->setEnabled(livre);
            else
                Habilita_Controle(w, !livre, -1, QStringLiteral("NOCHANGE"));
            if (livre && !primeiroDestinatario_ && w != ovtDestinatarioNumero_) primeiroDestinatario_ = w;
        };
        passo = QStringLiteral("3");
        const QString documento = Apenas_Numeros(e.Campos[1]);
        const bool empresa = documento.size() > 11;
        chDestinatarioPFisica_->setChecked(!empresa);
        chDestinatarioPJuridica_->setChecked(empresa);
        Atualiza_MascaraDestinatario();
        ovtDestinatarioCNPJCPF_->setText(documento);
        libera(chDestinatarioPFisica_, kDocumento);
        libera(chDestinatarioPJuridica_, kDocumento);
        libera(ovtDestinatarioCNPJCPF_, kDocumento);
        passo = QStringLiteral("4");
        ovtDestinatarioNome_->setText(e.Campos[2]);
        libera(ovtDestinatarioNome_, kNome);
        passo = QStringLiteral("5");
        ovtDestinatarioTelefone_->setText(e.Campos[3]);
        libera(ovtDestinatarioTelefone_, kTelefone);
        passo = QStringLiteral("6");
        ovtDestinatarioEndereco_->setText(e.Campos[4]);
        ovtDestinatarioNumero_->setText(e.Campos[5]);
        libera(ovtDestinatarioEndereco_, kEndereco);
        libera(ovtDestinatarioNumero_, kEndereco);
        passo = QStringLiteral("8");
        ovtDestinatarioCodCidade_->setText(e.Campos[6]);
        libera(ovtDestinatarioCodCidade_, kCidade);
        passo = QStringLiteral("9");
        ovtDestinatarioCodBairro_->setText(e.Campos[10]);
        libera(ovtDestinatarioCodBairro_, kCidade | kBairro);
        passo = QStringLiteral("10");
        Mostra_CidadeBairroDestinatario();
    } catch (const std::exception& ex) {
        Mostra_Erro(form_.objectName(), QStringLiteral("<#%1>: %2").arg(passo, QString::fromUtf8(ex.what())),
                    QStringLiteral("Update_Destinatario"), ex);
    }
    if (primeiroDestinatario_) Foca_Controle(primeiroDestinatario_);
}

void TPaginaDestinatario::Mostra_CidadeBairroDestinatario() {
    for (QLineEdit* ed :
         {ovtDestinatarioCidade_, ovtDestinatarioUF_, ovtDestinatarioCodIBGE_, ovtDestinatarioBairro_})
        ed->clear();
    QString status;
    cidade_->Consultar(ovtDestinatarioCodCidade_->text().trimmed(), false, status);
    if (status.isEmpty()) {
        TReg_CARCID c;
        cidade_->Get_Registro(c);
        ovtDestinatarioCidade_->setText(c.Nome);
        ovtDestinatarioUF_->setText(c.UF);
        ovtDestinatarioCodIBGE_->setText(QString::number(c.IBGE));
    }
    bairro_->Consultar({Numero(ovtDestinatarioCodBairro_), Numero(ovtDestinatarioCodCidade_)}, true, status);
    if (status.isEmpty()) {
        TReg_CADBAI b;
        bairro_->Get_Registro(b);
        ovtDestinatarioBairro_->setText(b.Nome);
    }
}

void TPaginaDestinatario::Atualiza_MascaraDestinatario() {
    if (!Ocupado()) ovtDestinatarioCNPJCPF_->clear();
    ovtDestinatarioCNPJCPF_->setInputMask(chDestinatarioPFisica_->isChecked()
                                              ? QStringLiteral("999.999.999-99;_")
                                              : QStringLiteral("99.999.999/9999-99;_"));
    if (!Ocupado()) ovtDestinatarioCNPJCPF_->clear();
    if (ovtDestinatarioCNPJCPF_->isEnabled() && !ovtDestinatarioCNPJCPF_->isReadOnly() && !Ocupado()) {
        ovtDestinatarioCNPJCPF_->setCursorPosition(0);
        ovtDestinatarioCNPJCPF_->setFocus();
    }
}

bool TPaginaDestinatario::Valida_CamposDestinatario(QWidget* sender) {
    auto* ed = qobject_cast<QLineEdit*>(sender);
    if (!ed || ed->isReadOnly()) return true;
    if (ed == ovtDestinatarioCNPJCPF_) {
        const QString t = ed->text();
        if (chDestinatarioPFisica_->isChecked() ? TClass_CNPJ_CPF::Valida_CPF(t)
                                                : TClass_CNPJ_CPF::Valida_CNPJ(t))
            return true;
        Mensagem(0, QStringLiteral("O número do documento informado não corresponde a um CPF/CNPJ válido"), 0,
                 0);
        ed->setFocus();
        return false;
    }
    QString status;
    if (ed == ovtDestinatarioCodCidade_) {
        if (Numero(ed) <= 0) return true;
        cidade_->Limpa_Cache();
        cidade_->Consultar(ed->text().trimmed(), true, status);
        if (status == Status::kEof) {
            if (Pergunta(QStringLiteral("Cidade não localizada ou inativa. Cadastrar Agora?"),
                         QStringLiteral("Cidade"), false) == 'S') {
                TReg_ParametrosModulo copia = estado_.Parametros;
                copia.reservado1 = 2;  // the module's city page
                DesdobraAux::AbreCadastro(copia, QStringLiteral("kel410p"));
            }
            return false;
        }
        if (!status.isEmpty()) {
            Mensagem(0, status, 0, 0);
            return false;
        }
        TReg_CARCID c;
        cidade_->Get_Registro(c);
        ovtDestinatarioCidade_->setText(c.Nome);
        ovtDestinatarioUF_->setText(c.UF);
        ovtDestinatarioCodIBGE_->setText(QString::number(c.IBGE));
        return true;
    }
    if (ed != ovtDestinatarioCodBairro_) return true;
    if (Numero(ovtDestinatarioCodCidade_) <= 0 && Numero(ed) <= 0) return true;
    if (Numero(ed) <= 0) {
        Foca_Controle(ed);
        return false;
    }
    bairro_->Consultar({Numero(ed), Numero(ovtDestinatarioCodCidade_)}, true, status);
    if (status == Status::kEof) {
        if (Pergunta(QStringLiteral("Bairro não localizado para a cidade informada. Deseja cadastrar agora?"),
                     QStringLiteral("Cadastrar"), true) == 'S')
            DesdobraAux::AbreCadastro(estado_.Parametros, QStringLiteral("gul418p"));
        return false;
    }
    if (!status.isEmpty()) {
        Mensagem_Titulo(status, 0, QStringLiteral("Class_Bairro.Consultar"));
        return false;
    }
    TReg_CADBAI b;
    bairro_->Get_Registro(b);
    ovtDestinatarioBairro_->setText(b.Nome);
    return true;
}

bool TPaginaDestinatario::DestinatarioKeyPress(QWidget* w, QKeyEvent* ev) {
    if (!pagina_->isAncestorOf(w)) return false;
    if (ev->key() == Qt::Key_Return || ev->key() == Qt::Key_Enter) {
        bool avanca = true;
        DesdobraAux::Guarda(&Form(), "Valida_CamposDestinatario",
                            [&] { avanca = Valida_CamposDestinatario(w); });
        if (avanca) ProximoControle(w, true);
        return true;
    }
    if (ev->key() == Qt::Key_Escape) {
        EscNaPagina(w, primeiroDestinatario_ && w == primeiroDestinatario_);
        return true;
    }
    if (ev->text().isEmpty()) return false;
    using TeleEntrega::Filtro;
    const Filtro filtro = (w == ovtDestinatarioCodCidade_ || w == ovtDestinatarioCodBairro_)
                              ? Filtro::SoDigitos
                          : w == ovtDestinatarioTelefone_ ? Filtro::Telefone
                                                          : Filtro::Livre;
    auto* e = qobject_cast<QLineEdit*>(w);
    return e && !TeleEntrega::TeclaAceita(filtro, e->text(), ev->text().at(0));
}

QString TPaginaDestinatario::Valida_Destinatario() {
    TReg_DesdobraAux& r = estado_.Resposta;
    r.Campos[1] = Apenas_Numeros(ovtDestinatarioCNPJCPF_->text());
    const QLineEdit* campos[] = {ovtDestinatarioNome_,   ovtDestinatarioTelefone_,  ovtDestinatarioEndereco_,
                                 ovtDestinatarioNumero_, ovtDestinatarioCodCidade_, ovtDestinatarioCidade_,
                                 ovtDestinatarioUF_,     ovtDestinatarioCodIBGE_,   ovtDestinatarioCodBairro_,
                                 ovtDestinatarioBairro_};
    for (int i = 0; i < 10; ++i) r.Campos[2 + i] = campos[i]->text().trimmed();
    r.Confirmado = 1;
    return QString();
}

std::unique_ptr<TPaginaDesdobraAux> DesdobraAux::Nova_PaginaDestinatario(TfDesdobraAux& form) {
    return std::make_unique<TPaginaDestinatario>(form);
}
