-- PIS and COFINS codes, their per-branch rates in older databases, and the rules by regime, NCM,
-- validity, operation, CFOP and commercialisation.
create table parpis1 (
  pis_codigo int not null,
  pis_descricao varchar(255) not null default '',
  pis_cst int not null default 0,
  pis_aliquota decimal(10,4) not null default 0,
  primary key (pis_codigo)
) engine=InnoDB default charset=latin1;

create table parcof1 (
  cof_codigo int not null,
  cof_descricao varchar(255) not null default '',
  cof_cst int not null default 0,
  cof_aliquota decimal(10,4) not null default 0,
  primary key (cof_codigo)
) engine=InnoDB default charset=latin1;

create table parpis2 (
  pis_codigo int not null,
  pis_fg int not null,
  pis_aliquota decimal(10,4) not null default 0,
  primary key (pis_codigo, pis_fg)
) engine=InnoDB default charset=latin1;

create table parcof2 (
  cof_codigo int not null,
  cof_fg int not null,
  cof_aliquota decimal(10,4) not null default 0,
  primary key (cof_codigo, cof_fg)
) engine=InnoDB default charset=latin1;

create table partribpiscof (
  tpc_seq int not null,
  tpc_enquadramento int not null default 0,
  tpc_ncm varchar(10) not null default '',
  tpc_dt_vigencia_inicial date not null,
  tpc_dt_vigencia_final date not null,
  tpc_operacoes varchar(60) not null default '',
  tpc_cfops varchar(255) not null default '',
  tpc_tipo_comercializacao int not null default 0,
  tpc_cod_pis int not null default 0,
  tpc_cod_cofins int not null default 0,
  tpc_cod_lei int not null default 0,
  primary key (tpc_seq),
  key (tpc_enquadramento, tpc_ncm)
) engine=InnoDB default charset=latin1;
