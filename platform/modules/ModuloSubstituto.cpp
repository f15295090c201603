// Stand-in of a sibling module of the suite: one shared library per module code, built from this
// file (compiled once) and EntradaModulo.cpp (the code, the entry name and the file version, given
// at compile time for each). The entry shows a
// small modal window named "TF" + the module name in upper case (the window class the launcher
// looks for), records each call in "modulos.log" beside it and fills the result record:
//   interactive: "Confirmar" posts (flag 1, the argument as document), "Fechar" posts nothing;
//   scripted:    the next line of "<code>.roteiro", "flag|document|file|number";
//   unattended:  "resposta" of "<code>.cfg" in the same form, or nothing posted.
// The receiving module and the note-printing module do their work for real in the mode the
// transfer screen calls them in, unless scripted or given a "resposta"; the products and the
// stock-shortage modules list the branch's products in their window (TrabalhoModulo.h).

#include "platform/modules/ModuloSubstituto.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstring>
#include <stdexcept>

#include "platform/SubstitutoComum.h"
#include "platform/host/HostRecords.h"
#include "platform/modules/TrabalhoModulo.h"

namespace {

// The code of the module this library stands in for (each library has its own copy).
QString codigoModulo;

QString texto(const ShortString& s) {
    return QString::fromLatin1(s.data, s.len);
}

void preenche(ShortString& s, const QString& t) {
    s.set(t.toLatin1());
}

// "flag|document|file|number" into the result record.
void responde(TReg_RetornoModulo& r, const QString& resposta) {
    const QStringList p = resposta.split(QLatin1Char('|'));
    r.lancado = static_cast<uint8_t>(p.value(0).toInt());
    preenche(r.documento, p.value(1));
    preenche(r.arquivo_servidos, p.value(2));
    r.reservado = p.value(3).toInt();
}

QString nomeJanela() {
    return QStringLiteral("TF") + codigoModulo.left(codigoModulo.size() - 1).toUpper();
}

void mostraJanela(TReg_RetornoModulo& r, const TReg_ParametrosModulo& p) {
    QDialog janela(QApplication::activeWindow());
    janela.setObjectName(nomeJanela());
    janela.setWindowTitle(QStringLiteral("Módulo ") + codigoModulo.toUpper());
    auto* lay = new QVBoxLayout(&janela);
    auto* info = new QLabel(QStringLiteral("Usuário: %1\nModo: %2\nArgumento: %3\nFilial: %4")
                                .arg(texto(p.usuario), texto(p.modo), texto(p.argumento))
                                .arg(p.filial),
                            &janela);
    info->setObjectName(QStringLiteral("lblParametros"));
    lay->addWidget(info);
    const Substituto::TLista lista = Substituto::ListaModulo(codigoModulo, p.filial);
    if (!lista.titulo.isEmpty()) {
        janela.setWindowTitle(janela.windowTitle() + QStringLiteral(" - ") + lista.titulo);
        auto* tabela = new QTableWidget(static_cast<int>(lista.linhas.size()),
                                        static_cast<int>(lista.cabecalho.size()), &janela);
        tabela->setObjectName(QStringLiteral("tabelaProdutos"));
        tabela->setHorizontalHeaderLabels(lista.cabecalho);
        tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (int i = 0; i < lista.linhas.size(); ++i)
            for (int j = 0; j < lista.linhas[i].size(); ++j)
                tabela->setItem(i, j, new QTableWidgetItem(lista.linhas[i][j]));
        tabela->resizeColumnsToContents();
        tabela->setMinimumSize(640, 260);
        lay->addWidget(tabela);
    }
    auto* botoes = new QDialogButtonBox(&janela);
    QPushButton* confirmar = botoes->addButton(QStringLiteral("Confirmar"), QDialogButtonBox::AcceptRole);
    confirmar->setObjectName(QStringLiteral("btnConfirmar"));
    QPushButton* fechar = botoes->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    fechar->setObjectName(QStringLiteral("btnFechar"));
    QObject::connect(botoes, &QDialogButtonBox::accepted, &janela, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &janela, &QDialog::reject);
    lay->addWidget(botoes);
    if (janela.exec() == QDialog::Accepted) responde(r, QStringLiteral("1|") + texto(p.argumento));
}

void entra(TReg_RetornoModulo* retorno, const TReg_ParametrosModulo& parametros, const char* codigo,
           const void* endereco) {
    codigoModulo = QString::fromLatin1(codigo);
    const QString pasta = Substituto::Pasta(endereco);
    const Substituto::Modo modo = Substituto::ModoAtual(pasta, codigoModulo);
    Substituto::Registrar(pasta, QStringLiteral("modulos"),
                          QStringLiteral("%1 %2 usuario=%3 modo=%4 argumento=%5 filial=%6 opcao=%7 extra=%8")
                              .arg(codigoModulo, Substituto::NomeModo(modo), texto(parametros.usuario),
                                   texto(parametros.modo), texto(parametros.argumento))
                              .arg(parametros.filial)
                              .arg(parametros.reservado1)
                              .arg(parametros.reservado2));
    QString resposta;
    // A sibling whose work the screen relies on does it for real, unless a test scripts it.
    if (modo != Substituto::Modo::Roteirizado &&
        Substituto::Config(pasta, codigoModulo, QStringLiteral("resposta")).isEmpty() &&
        Substituto::Trabalho(codigoModulo, pasta, parametros, resposta)) {
        if (!resposta.isEmpty()) responde(*retorno, resposta);
        return;
    }
    switch (modo) {
        case Substituto::Modo::Interativo:
            mostraJanela(*retorno, parametros);
            return;
        case Substituto::Modo::Roteirizado:
            if (!Substituto::ProximaResposta(pasta, codigoModulo, resposta)) {
                Substituto::Registrar(pasta, QStringLiteral("modulos"),
                                      codigoModulo + QStringLiteral(" SEM ROTEIRO"));
                return;
            }
            break;
        case Substituto::Modo::Desassistido:
            resposta = Substituto::Config(pasta, codigoModulo, QStringLiteral("resposta"));
            break;
    }
    if (resposta == QLatin1String("#EXCECAO"))
        throw std::runtime_error("falha no módulo " + codigoModulo.toStdString());
    if (!resposta.isEmpty()) responde(*retorno, resposta);
}

}  // namespace

void Substituto::EntradaModulo(RegistroOpaco::RetornoModulo* retornoOpaco,
                               const RegistroOpaco::ParametrosModulo& parametrosOpacos, const char* codigo,
                               const void* endereco) {
    // The host passed its own records; the entry file only saw their bytes.
    TReg_RetornoModulo* retorno = reinterpret_cast<TReg_RetornoModulo*>(retornoOpaco);
    TReg_ParametrosModulo parametros;
    std::memcpy(&parametros, &parametrosOpacos, sizeof parametros);
    entra(retorno, parametros, codigo, endereco);
}
