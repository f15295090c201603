-- Complementary-information texts and fiscal observations of the notes.

-- Text definitions; the text may hold "@@" variables.
create table parinfcomplnf (
  inf_codigo int not null,
  inf_info_complementar text null,
  inf_cod_processo varchar(255) not null default '',
  inf_orig_processo int not null default -1,
  inf_str_first_nf varchar(255) not null default '',
  inf_tipo_info int not null default 0,
  inf_tipo_preenchimento int not null default 0,
  inf_situacao int not null default 1,
  inf_ato_concessorio_sefaz int not null default -1,
  inf_estado varchar(255) not null default '',
  primary key (inf_codigo)
) engine=InnoDB default charset=latin1;

-- The branches a definition applies to, with its comma lists of CFOP kinds, CFOPs, taxations and
-- states.
create table parinfcomplnf1 (
  inf_fg int not null,
  inf_codigo int not null,
  inf_operacoes varchar(255) not null default '',
  inf_cfops varchar(255) not null default '',
  inf_tributacoes varchar(255) not null default '',
  inf_estados varchar(255) not null default '',
  primary key (inf_fg, inf_codigo)
) engine=InnoDB default charset=latin1;

-- The texts posted for a note (inf_base_oper 0 sale side, 1 purchase side, 2 transfer, 3
-- complementary note). A note may carry the same definition more than once (a typed text and the
-- exemption text), so the row has an id of its own.
create table parinfcomplnf2 (
  inf_id int not null auto_increment,
  inf_fg int not null,
  inf_nota int not null,
  inf_tipo int not null,
  inf_cod_forn int not null default 0,
  inf_serie varchar(3) not null default '',
  inf_codigo int not null,
  inf_info_complementar text null,
  inf_base_oper int not null,
  primary key (inf_id),
  key parinfcomplnf2_nota (inf_fg, inf_nota, inf_tipo, inf_cod_forn, inf_serie, inf_base_oper)
) engine=InnoDB default charset=latin1;

-- Fiscal observations of a branch with their comma lists of CFOP kinds, CFOPs and taxations.
create table parobsfisnf1 (
  obs_fg int not null,
  obs_codigo int not null,
  obs_descricao text null,
  obs_operacoes varchar(255) not null default '',
  obs_cfops varchar(255) not null default '',
  obs_tributacoes varchar(255) not null default '',
  primary key (obs_fg, obs_codigo)
) engine=InnoDB default charset=latin1;

-- Adjustment code of an observation (joined on the key both tables share).
create table parobsfisnf2 (
  obs_fg int not null,
  obs_codigo int not null,
  obs_cod_ajuste varchar(255) not null default '',
  primary key (obs_fg, obs_codigo)
) engine=InnoDB default charset=latin1;

-- The observations posted per note item.
create table parobsfisnf3 (
  obs_fg int not null,
  obs_nota int not null,
  obs_tipo int not null,
  obs_cod_forn int not null default 0,
  obs_serie varchar(3) not null default '',
  obs_seq_item int not null,
  obs_cod_obs int not null,
  obs_observacao_fiscal text null,
  obs_codigos_ajuste varchar(255) not null default '',
  obs_base_oper int not null,
  primary key (obs_fg, obs_base_oper, obs_tipo, obs_nota, obs_serie, obs_cod_forn, obs_seq_item, obs_cod_obs)
) engine=InnoDB default charset=latin1;
