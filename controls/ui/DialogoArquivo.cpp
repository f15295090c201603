/*
 * Shows the module's open or save file dialog through PoliticaCaixas::Responder, after turning the
 * pipe-separated filter into Qt's form. The chosen name is written back only when the answer is
 * not empty.
 */
#include "controls/ui/DialogoArquivo.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "framework/PoliticaCaixas.h"

namespace {

// "Texto|*.txt|Todos|*.*" as Qt writes filters: "Texto (*.txt);;Todos (*.*)".
QString filtroQt(const QString& filtro) {
    const QStringList itens = Substitui_Texto(filtro, QStringLiteral("|"), QStringLiteral("\n"))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList qt;
    for (qsizetype i = 0; i < itens.size(); i += 2) {
        const QString padrao =
            i + 1 < itens.size() ? itens[i + 1] : QStringLiteral("*.") + itens[i].trimmed();
        qt << itens[i] + QStringLiteral(" (") +
                  Substitui_Texto(padrao, QStringLiteral(";"), QStringLiteral(" ")) + QLatin1Char(')');
    }
    return qt.join(QStringLiteral(";;"));
}

}  // namespace

bool Dialogo_Arquivo(QWidget* dono, const QString& filtro, const QString& extensao, int modo,
                     QString& arquivo, const QString& titulo, const QString& pastaInicial) {
    const PoliticaCaixas::Caixa caixa{PoliticaCaixas::Tipo::DialogoArquivo, titulo, arquivo, QString()};
    const QString escolhido = PoliticaCaixas::Responder(caixa, [&] {
        QFileDialog dialogo(dono ? dono : QApplication::activeWindow(), titulo);
        dialogo.setObjectName(QStringLiteral("Dialogo_Arquivo"));
        dialogo.setAcceptMode(modo == 1 ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialogo.setFileMode(modo == 1 ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        if (!filtro.isEmpty()) dialogo.setNameFilter(filtroQt(filtro));
        if (!extensao.isEmpty()) dialogo.setDefaultSuffix(extensao);
        if (!pastaInicial.isEmpty()) dialogo.setDirectory(pastaInicial);
        if (!arquivo.isEmpty()) dialogo.selectFile(arquivo);
        // Cancelling, or accepting with no file, answers an empty string, which leaves arquivo
        // unchanged and makes the function return false.
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return QString();
        return dialogo.selectedFiles().first();
    });
    if (escolhido.isEmpty()) return false;
    arquivo = escolhido;
    return true;
}

QString Substitui_Texto(const QString& texto, const QString& busca, const QString& troca) {
    // With an empty search, QString::replace would match at every position, so the text comes back
    // as it is.
    if (busca.isEmpty()) return texto;
    QString r = texto;
    return r.replace(busca, troca, Qt::CaseInsensitive);
}
