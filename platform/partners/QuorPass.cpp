// Stand-in of the suite's password library. QuorFormatTx takes "name=value@*@" pairs and answers in
// the same form with Pass_Result_Boolean and Pass_CodAutorizador; QuorDllStrFree releases the
// answer. Passwords are those of "QuorPass.cfg" ("senha.<code>=<password>"), and a collaborator's
// kind is "tipo.<code>=<kind>". What the user types comes, by box mode, from:
//   interactive: the dialog (code and password; Cancel refuses);
//   scripted:    the next line of "QuorPass.roteiro", "<code>|<password>" or "#CANCELAR";
//   unattended:  "desassistido=<code>|<password>" of the configuration, or a refusal.
// Every command and answer goes to "QuorPass.log".

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <cstring>

#include "platform/SubstitutoComum.h"

namespace {

const QString kNome = QStringLiteral("QuorPass");
// The separator ends every pair, both in the command and in the answer; empty parts are skipped
// when reading, so a trailing separator adds nothing.
const QString kSeparador = QStringLiteral("@*@");

struct Pedido {
    QString comando;
    QMap<QString, QString> valores;
    // A missing name yields an empty string.
    QString valor(const char* nome) const { return valores.value(QLatin1String(nome)); }
};

Pedido le(const QString& texto) {
    Pedido p;
    for (const QString& par : texto.split(kSeparador, Qt::SkipEmptyParts)) {
        const qsizetype igual = par.indexOf(QLatin1Char('='));
        // A part with no '=', or with an empty name, is dropped; the value is everything after the
        // first '=', and a repeated name keeps its last value.
        if (igual > 0) p.valores.insert(par.left(igual), par.mid(igual + 1));
    }
    p.comando = p.valor("Pass_Comando");
    return p;
}

struct Digitado {
    // Starts cancelled, so any path that fills nothing ends in a refusal.
    bool cancelado = true;
    QString codigo;
    QString senha;
};

QString pasta() {
    // Any function of this library would serve; its address gives the folder holding the
    // configuration, script and log.
    return Substituto::Pasta(reinterpret_cast<const void*>(&le));
}

Digitado deTexto(const QString& linha) {
    Digitado d;
    // "12|abc" gives code 12 and password abc; without a bar the password is empty, and any later
    // bars stay in the password.
    if (linha.isEmpty() || linha == QLatin1String("#CANCELAR")) return d;
    d.cancelado = false;
    d.codigo = linha.section(QLatin1Char('|'), 0, 0);
    d.senha = linha.section(QLatin1Char('|'), 1);
    return d;
}

// The dialog of the library: the message on top, the code and (when asked) the password.
Digitado dialogo(const Pedido& p, bool liberacao) {
    // Parented to the active window; liberacao switches the title, top message and code label
    // between the two commands.
    QDialog janela(QApplication::activeWindow());
    janela.setObjectName(QStringLiteral("TFQuorPass"));
    const QString titulo = p.valor("Pass_FormCaption");
    janela.setWindowTitle(liberacao
                              ? QStringLiteral("Liberação por Senha")
                              : (titulo.isEmpty() ? QStringLiteral("Identificação do Colaborador") : titulo));
    auto* lay = new QVBoxLayout(&janela);
    auto* topo = new QLabel(liberacao ? p.valor("Pass_MsgUsuario") : p.valor("Pass_FormMsgTopo"), &janela);
    topo->setObjectName(QStringLiteral("lblMensagem"));
    topo->setWordWrap(true);
    lay->addWidget(topo);
    auto* form = new QFormLayout;
    auto* codigo = new QLineEdit(&janela);
    codigo->setObjectName(QStringLiteral("edtCodigo"));
    const QString informado = p.valor("Pass_CodAutorizador");
    // A collaborator code above zero arrives prefilled and locked unless
    // Pass_HabilitarCodColabSeJaInfo is "true"; a liberation never prefills.
    if (!liberacao && informado.toInt() > 0) {
        codigo->setText(informado);
        codigo->setEnabled(p.valor("Pass_HabilitarCodColabSeJaInfo") == QLatin1String("true"));
    }
    form->addRow(liberacao ? QStringLiteral("Autorizador:") : QStringLiteral("Colaborador:"), codigo);
    auto* senha = new QLineEdit(&janela);
    senha->setObjectName(QStringLiteral("edtSenha"));
    senha->setEchoMode(QLineEdit::Password);
    // A hidden password field is still read, which gives an empty password.
    if (liberacao || p.valor("Pass_SolicitarSenhaColaborador") == QLatin1String("true"))
        form->addRow(QStringLiteral("Senha:"), senha);
    else
        senha->hide();
    lay->addLayout(form);
    if (!liberacao && !p.valor("Pass_FormInfoColaborador").isEmpty()) {
        auto* info = new QLabel(p.valor("Pass_FormInfoColaborador"), &janela);
        info->setObjectName(QStringLiteral("lblInfo"));
        lay->addWidget(info);
    }
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &janela);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Confirmar"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(botoes, &QDialogButtonBox::accepted, &janela, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &janela, &QDialog::reject);
    lay->addWidget(botoes);
    // Fixed width of 360, with the height taken from the layout's size hint.
    janela.resize(360, janela.sizeHint().height());
    Digitado d;
    if (janela.exec() != QDialog::Accepted) return d;
    d.cancelado = false;
    // The code is trimmed, but the password is kept as typed.
    d.codigo = codigo->text().trimmed();
    d.senha = senha->text();
    return d;
}

Digitado pergunta(const Pedido& p, bool liberacao) {
    const QString dir = pasta();
    QString linha;
    switch (Substituto::ModoAtual(dir, kNome)) {
        case Substituto::Modo::Interativo:
            return dialogo(p, liberacao);
        case Substituto::Modo::Roteirizado:
            // An exhausted script is logged and leaves the line empty, which deTexto turns into a
            // cancel.
            if (!Substituto::ProximaResposta(dir, kNome, linha))
                Substituto::Registrar(dir, kNome, QStringLiteral("SEM ROTEIRO"));
            return deTexto(linha);
        case Substituto::Modo::Desassistido:
            return deTexto(Substituto::Config(dir, kNome, QStringLiteral("desassistido")));
    }
    // Reached only for a mode outside the three listed; the default Digitado counts as a cancel.
    return {};
}

bool senhaConfere(const QString& codigo, const QString& senha) {
    const QString guardada = Substituto::Config(pasta(), kNome, QStringLiteral("senha.") + codigo);
    // An empty code, or a code with no stored password, never passes, even when an empty password
    // is typed.
    return !codigo.isEmpty() && !guardada.isEmpty() && guardada == senha;
}

// A password given by the caller is checked as it is; otherwise the user is asked.
QString liberacao(const Pedido& p, QString& codigo) {
    // The user is asked even when a password is given, because the code still comes from them;
    // Cancel refuses before any check.
    const QString dada = p.valor("Pass_SenhaValidate");
    Digitado d = pergunta(p, true);
    if (d.cancelado) return QStringLiteral("false");
    // Set before the check, so a refused liberation still reports the code that was typed.
    codigo = d.codigo;
    return senhaConfere(d.codigo, dada.isEmpty() ? d.senha : dada) ? QStringLiteral("true")
                                                                   : QStringLiteral("false");
}

QString colaborador(const Pedido& p, QString& codigo) {
    Digitado d = pergunta(p, false);
    if (d.cancelado) return QStringLiteral("false");
    codigo = d.codigo;
    const QString tipo = Substituto::Config(pasta(), kNome, QStringLiteral("tipo.") + d.codigo);
    // An empty list admits any kind; a code with no configured kind has kind "" and fails a
    // non-empty list.
    const QStringList tipos = p.valor("Pass_OnlyTipoColaborador").split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!tipos.isEmpty() && !tipos.contains(tipo)) return QStringLiteral("false");
    const bool pedir = p.valor("Pass_SolicitarSenhaColaborador") == QLatin1String("true");
    const bool isento = !p.valor("Pass_NaoPedirSenhaSeColaboradorFor").isEmpty() &&
                        p.valor("Pass_NaoPedirSenhaSeColaboradorFor").split(QLatin1Char(',')).contains(tipo);
    // The password is checked only when the command asks for it and the kind is not in the exempt
    // list.
    if (pedir && !isento && !senhaConfere(d.codigo, d.senha)) return QStringLiteral("false");
    // Even without a password check, a code with neither a password nor a kind configured is
    // refused.
    return Substituto::Config(pasta(), kNome, QStringLiteral("senha.") + d.codigo).isEmpty() && tipo.isEmpty()
               ? QStringLiteral("false")  // nobody of that code
               : QStringLiteral("true");
}

}  // namespace

extern "C" __attribute__((visibility("default"))) char* QuorFormatTx(const char* comando) {
    // A null command reads as empty, so no command matches and the answer is false.
    const Pedido p = le(QString::fromLatin1(comando ? comando : ""));
    QString codigo;
    QString resultado = QStringLiteral("false");
    if (p.comando == QLatin1String("Pass_Comando_Validar_Liberacao"))
        resultado = liberacao(p, codigo);
    else if (p.comando == QLatin1String("Pass_Comando_Validar_Colaborador"))
        resultado = colaborador(p, codigo);
    QString resposta = QStringLiteral("Pass_Comando=") + p.comando + kSeparador;
    resposta += QStringLiteral("Pass_Result_Boolean=") + resultado + kSeparador;
    // Added only when a code was typed; a cancel leaves it out.
    if (!codigo.isEmpty()) resposta += QStringLiteral("Pass_CodAutorizador=") + codigo + kSeparador;
    const QString dir = pasta();
    Substituto::Registrar(dir, kNome, QStringLiteral("<- ") + QString::fromLatin1(comando ? comando : ""));
    Substituto::Registrar(dir, kNome, QStringLiteral("-> ") + resposta);
    // Converted to Latin-1, the same encoding the command was read in.
    const QByteArray bytes = resposta.toLatin1();
    // Allocated with malloc, so the caller must hand the answer back to QuorDllStrFree, which
    // releases it with free.
    char* saida = static_cast<char*>(std::malloc(bytes.size() + 1));
    std::memcpy(saida, bytes.constData(), bytes.size() + 1);
    return saida;
}

extern "C" __attribute__((visibility("default"))) void QuorDllStrFree(char* resposta) {
    std::free(resposta);
}
