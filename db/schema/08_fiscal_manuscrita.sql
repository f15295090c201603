-- Fiscal document support: the consolidated fiscal period of each branch (no note dated on or
-- before it may be posted) and the document models the notes name.

create table scfcfi (
  cfi_fg int not null,
  cfi_dt_consolidacao date not null,
  primary key (cfi_fg, cfi_dt_consolidacao)
) engine=InnoDB default charset=latin1;

create table parmodnf (
  mod_id int not null,
  mod_tipo_documento int not null default 1,
  mod_descricao varchar(100) not null default '',
  mod_modelo_livro varchar(10) not null default '',
  mod_especie_livro varchar(10) not null default '',
  mod_modelo_sintegra varchar(10) not null default '',
  mod_modelo_sped varchar(10) not null default '',
  mod_cfop_padrao varchar(10) not null default '',
  mod_enable_prox_num varchar(1) not null default '0',
  primary key (mod_id),
  key parmodnf_tipo (mod_tipo_documento)
) engine=InnoDB default charset=latin1;
