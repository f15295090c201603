#pragma once
// Layouts of the suite's programs: ordered option rows per program in parcfg (or per branch in
// parcfg1), handed out one by one, and the decoding of the rows of a printed-note form.

#include <QString>
#include <cstdint>

#include "framework/ListaRegistros.h"
#include "framework/uClass_Base.h"

struct TReg_Layout {
    QString Programa;            // cfg_programa
    QString Opcao;               // cfg_opcao, any length
    std::int32_t Sequencia = 0;  // cfg_sequencia
};
using TApp_Layout = TReg_Layout;

// One field of a printed-note form, named by the position of its value in the option text.
struct TReg_CampoNotaFormulario {
    std::uint8_t Campo8 = 0;
    std::uint8_t Campo4 = 0;
    QString Campo6;
    std::uint8_t Campo5 = 0;
    std::uint8_t Campo1 = 0;
    std::uint8_t Campo2 = 0;
    std::int32_t Campo3 = 0;
    QString Campo7;  // up to 255 characters
};

// The form's general settings (a row whose first field is "C").
struct TReg_GeralNotaFormulario {
    std::int32_t NumeroA = 0;
    std::int32_t NumeroB = 0;
    bool FlagA = false;
    bool FlagB = false;
};

class TClass_Layout : public TClass_Base {
public:
    TClass_Layout(int canal, const TReg_ParametrosModulo& parametros);

    // Loads the rows of the program in sequence order (the first `limite` when above 0); rows whose
    // option begins with "Ignorar>" are kept apart. Status "", "<.EOF.>" or a refusal.
    void Carrega_Lista(const QString& programa, int limite, QString& status);
    int Get_QtdeLista() const { return QtdeLista(lista_); }
    int Get_QtdeIgnorados() const { return QtdeLista(ignorados_); }
    void Get_Lista(int indice, TReg_Layout& registro, QString& status);
    void Free_CreatePtr(bool somenteLiberar);

    // Programs whose layouts belong to one branch: KEL620., KEL606, ZOZIRIDIDA2, TOV530D.
    static bool isLayoutPorFilial(const QString& programa);

    // A "C" row fills the general settings and leaves the field alone; any other row fills the
    // field and zeroes numbers A and B.
    void Decode_Estrutura_NotaFormulario(const QString& opcao, bool& geral, QString& status,
                                         TReg_CampoNotaFormulario& campo, TReg_GeralNotaFormulario& config);

private:
    TReg_ParametrosModulo parametros_;
    ListaRegistros<TReg_Layout> lista_;
    ListaRegistros<TReg_Layout> ignorados_;
};
